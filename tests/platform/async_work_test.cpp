// The helpers of asynchronous work: the epoch that tells resumed work whether it is stale
// (advanced, or its owner gone), the watcher of tasks nobody waits for, which logs what they
// would otherwise lose, and the runner of many tasks a few at a time.
#include "platform/detached_task.h"
#include "platform/epoch.h"
#include "platform/tasks_at_most.h"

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

// Many tasks, at most `width` of them running at any moment, started in index order, each as
// another ends; the whole ends when the last one has.
TEST(ForEachAtMost, RunsEveryTaskAFewAtATimeInOrderOfStarting)
{
    struct Case {
        qsizetype count;
        int width;
    };
    for (const Case& c : { Case { 10, 3 }, Case { 2, 5 }, Case { 0, 4 }, Case { 7, 1 } }) {
        std::vector<Gate> gates(size_t(c.count));
        QList<qsizetype> started;
        int running = 0;
        int most = 0;
        auto one = [&](qsizetype index) -> QCoro::Task<void> {
            started << index;
            most = std::max(most, ++running);
            co_await PassGate { &gates[size_t(index)] };
            --running;
        };
        bool ended = false;
        auto whole = [&]() -> QCoro::Task<void> {
            co_await forEachAtMost(c.count, c.width, one);
            ended = true;
        };
        QCoro::Task<void> task = whole();
        // Let the tasks go on one by one, the earliest started first.
        for (qsizetype next = 0; next < c.count; ++next) {
            EXPECT_FALSE(ended) << c.count << " " << c.width;
            ASSERT_TRUE(gates[size_t(next)].waiting) << next << " was not started in its turn";
            gates[size_t(next)].waiting.resume();
        }
        EXPECT_TRUE(ended) << c.count << " " << c.width;
        EXPECT_EQ(most, std::min<qsizetype>(c.width, c.count)) << c.count << " " << c.width;
        QList<qsizetype> inOrder;
        for (qsizetype i = 0; i < c.count; ++i)
            inOrder << i;
        EXPECT_EQ(started, inOrder);
    }
}

} // namespace
} // namespace quorvel
