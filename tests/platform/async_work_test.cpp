// The two helpers of asynchronous work: the epoch that tells resumed work whether it is stale
// (advanced, or its owner gone), and the watcher of tasks nobody waits for, which logs what they
// would otherwise lose.
#include "platform/detached_task.h"
#include "platform/epoch.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

TEST(Epoch, ATicketIsCurrentUntilTheOwnerAdvancesOrGoes)
{
    auto owner = std::make_unique<Epoch>();
    const Epoch::Ticket first = owner->ticket();
    EXPECT_TRUE(first.isCurrent());
    owner->advance();
    const Epoch::Ticket second = owner->ticket();
    EXPECT_FALSE(first.isCurrent());
    EXPECT_TRUE(second.isCurrent());
    owner.reset();
    EXPECT_FALSE(second.isCurrent());
}

QStringList* capturedLines = nullptr;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (capturedLines && QByteArray(context.category) == "quorvel.tasks")
        capturedLines->append(message);
}

// Holds a coroutine until the test lets it go on, so that the task ends after it was dropped.
struct Gate {
    std::coroutine_handle<> waiting;
};

// The awaiter is copied by the task's promise, so it reaches its gate through a pointer.
struct PassGate {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { gate->waiting = handle; }
    void await_resume() const noexcept { }
};

QCoro::Task<Result<int>> failingLater(Gate& gate)
{
    co_await PassGate { &gate };
    co_return fail(QStringLiteral("disk full"));
}

QCoro::Task<void> throwingLater(Gate& gate)
{
    co_await PassGate { &gate };
    throw std::runtime_error("out of memory");
}

QCoro::Task<Result<int>> succeeding()
{
    co_return 7;
}

TEST(DetachedTask, FailuresOfTasksNobodyWaitsForAreLogged)
{
    QStringList lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    Gate first;
    Gate second;
    startDetached(failingLater(first), QStringLiteral("saving the file"));
    startDetached(throwingLater(second), QStringLiteral("setting up the score"));
    startDetached(succeeding(), QStringLiteral("counting"));
    EXPECT_TRUE(lines.isEmpty());
    first.waiting.resume();
    second.waiting.resume();
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    EXPECT_EQ(lines, (QStringList { "saving the file failed: disk full", "setting up the score failed: out of memory" }));
}

} // namespace
} // namespace quorvel
