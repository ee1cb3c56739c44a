// The HTTP client's deadlines against the local content service, in virtual time: a stalled
// answer, a body that stops, a body that trickles below the slowest rate, an answer that runs
// past its overall deadline, a connection that is never accepted, and the per-host queue that
// keeps queued requests' clocks still and lets a query past stalled recordings. Bytes of a
// trickled answer come only when the test releases them, so each step of the virtual clock
// knows exactly what has arrived; nothing waits on the wall clock but for real bytes to cross
// the loopback.
#include "storage_fixture.h"

#include "platform/virtual_scheduler.h"

#include <QTest>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

using namespace std::chrono_literals;

// A request under way; its response once it ended.
struct Pending {
    std::optional<HttpResponse> response;
    QCoro::Task<void> task;
};

QCoro::Task<void> keepResponse(QCoro::Task<HttpResponse> request, Pending* pending)
{
    pending->response = co_await std::move(request);
}

class HttpDeadlinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir storage(service::dataDir() + QStringLiteral("/storage"));
        ASSERT_TRUE(storage.mkpath(QStringLiteral("deadline-tests")));
        for (int i = 0; i < 64 * 1024; ++i)
            body.append(char((i * 13 + 5) % 256));
        QFile file(storage.filePath(QStringLiteral("deadline-tests/") + name + QStringLiteral(".bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        path = QStringLiteral("/storage/v1/object/public/deadline-tests/") + name + QStringLiteral(".bin");
    }

    void TearDown() override { service::reset(path); }

    std::unique_ptr<Pending> start(const QUrl& url, HttpKind kind = HttpKind::query)
    {
        auto pending = std::make_unique<Pending>();
        HttpOptions options;
        options.kind = kind;
        pending->task = keepResponse(http.get(url, options), pending.get());
        return pending;
    }

    // Waits for real bytes on the wall clock: the request's first state that meets `ready`.
    void waitForTransfer(const std::function<bool(const HttpTransferState&)>& ready, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<HttpTransferState> states = http.transfers();
            return !states.isEmpty() && ready(states.first());
        }, 10000)) << what;
    }

    // Releases `bytes` of the trickled answer and waits until the client holds them (or has
    // the whole answer).
    void release(int bytes)
    {
        const qint64 before = http.transfers().value(0).received;
        ASSERT_EQ(service::release(path, bytes), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<HttpTransferState> states = http.transfers();
            return states.isEmpty() || states.first().received >= std::min<qint64>(before + bytes, body.size());
        }, 10000)) << "the released bytes arrive";
    }

    QUrl url() const { return service::url(path); }

    QByteArray body;
    QString path;
    VirtualScheduler clock;
    HttpDeadlines deadlines;
    HttpClient http { clock, deadlines };
};

TEST_F(HttpDeadlinesTest, AnAnswerThatStopsFailsAfterTheNoProgressTime)
{
    struct Case {
        const char* name;
        QJsonObject control;
    };
    const Case cases[] = {
        { "no answer at all", { { "path", path }, { "stall", true } } },
        { "part of the body, then nothing", { { "path", path }, { "cutAfter", 100 }, { "withLength", true }, { "stall", true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service::control(c.control);
        auto pending = start(url());
        waitForTransfer([&](const HttpTransferState& state) { return state.sent && (state.received > 0) == c.control.contains("cutAfter"); },
                        "the request is under way");
        clock.advance(deadlines.noProgress.count() - 1000);
        EXPECT_FALSE(pending->response) << "still waiting just before the deadline";
        clock.advance(2000);
        ASSERT_TRUE(pending->response);
        EXPECT_EQ(pending->response->failure, HttpFailure::stalled);
        EXPECT_EQ(pending->response->reason(), QStringLiteral("the server stopped answering"));
        EXPECT_TRUE(http.transfers().isEmpty());
        service::reset(path);
    }
}

TEST_F(HttpDeadlinesTest, ATrickleBelowTheSlowestRateFailsAfterItsWindow)
{
    service::trickle(path);
    auto pending = start(url(), HttpKind::recording);
    waitForTransfer([](const HttpTransferState& state) { return state.sent; }, "the headers arrive");
    // Some bytes every second keep the no-progress time at bay, but far below the floor.
    qint64 elapsed = 0;
    while (!pending->response && elapsed < deadlines.rateWindow.count() + 3000) {
        release(64);
        clock.advance(1000);
        elapsed += 1000;
    }
    ASSERT_TRUE(pending->response);
    EXPECT_GE(elapsed, deadlines.rateWindow.count());
    EXPECT_EQ(pending->response->failure, HttpFailure::tooSlow);
    EXPECT_EQ(pending->response->reason(), QStringLiteral("the connection is too slow"));
}

TEST_F(HttpDeadlinesTest, AnAnswerAboveTheFloorStillEndsAtItsOverallDeadline)
{
    service::trickle(path);
    auto pending = start(url());
    waitForTransfer([](const HttpTransferState& state) { return state.sent; }, "the headers arrive");
    const int perSecond = int(deadlines.minimumBytesPerSecond * 3 / 2);
    qint64 elapsed = 0;
    while (!pending->response && elapsed < deadlines.query.count() + 3000) {
        release(perSecond);
        clock.advance(1000);
        elapsed += 1000;
    }
    ASSERT_TRUE(pending->response);
    EXPECT_EQ(pending->response->failure, HttpFailure::tooLong);
    EXPECT_GE(elapsed, deadlines.query.count());
    EXPECT_EQ(pending->response->reason(), QStringLiteral("it took too long"));

    // The same pace for a recording, whose deadline is far longer, ends with the whole body.
    service::reset(path);
    service::trickle(path);
    auto recording = start(url(), HttpKind::recording);
    waitForTransfer([](const HttpTransferState& state) { return state.sent; }, "the headers arrive");
    for (qint64 sent = 0; sent < body.size(); sent += 8 * perSecond) {
        release(int(std::min<qint64>(8 * perSecond, body.size() - sent)));
        clock.advance(1000);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return recording->response.has_value(); }, 10000));
    EXPECT_TRUE(recording->response->ok()) << recording->response->error.toStdString();
    EXPECT_EQ(recording->response->body, body);
}

TEST_F(HttpDeadlinesTest, AConnectionNeverAcceptedFailsAfterTheConnectTime)
{
    // A listening socket whose queue of one is full: the kernel answers no further connection,
    // as a server behind a dropping firewall does.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    auto pending = start(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(ntohs(address.sin_port))));
    clock.advance(deadlines.connect.count() + 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending->response.has_value(); }, 5000));
    EXPECT_EQ(pending->response->failure, HttpFailure::connectTimedOut);
    for (const int filler : fillers)
        ::close(filler);
    ::close(listener);
}

TEST_F(HttpDeadlinesTest, QueuedRequestsWaitWithTheirClocksStillAndAQueryPassesStalledRecordings)
{
    service::stall(path);
    std::vector<std::unique_ptr<Pending>> recordings;
    for (int i = 0; i < HttpTransfers::bulkPerHost + 1; ++i)
        recordings.push_back(start(url(), HttpKind::recording));
    const auto started = [&] {
        int count = 0;
        for (const HttpTransferState& state : http.transfers())
            count += state.started ? 1 : 0;
        return count;
    };
    EXPECT_EQ(started(), HttpTransfers::bulkPerHost) << "the last recording waits for a slot";

    // A query is not held behind the recordings.
    const HttpResponse answered = wait(http.get(service::url(QStringLiteral("/storage/v1/object/public/content-service-tests/page%20two.txt"))));
    EXPECT_TRUE(answered.ok()) << answered.error.toStdString();

    // The stalled ones end at their deadline; the queued one then starts with a clock of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service::requests(path).size() == HttpTransfers::bulkPerHost; }, 10000));
    clock.advance(deadlines.noProgress.count() + 1000);
    for (int i = 0; i < HttpTransfers::bulkPerHost; ++i) {
        ASSERT_TRUE(recordings[i]->response);
        EXPECT_NE(recordings[i]->response->failure, HttpFailure::none);
    }
    EXPECT_FALSE(recordings.back()->response) << "its deadlines began when it started";
    EXPECT_EQ(started(), 1);
    service::reset(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordings.back()->response.has_value(); }, 10000));
    EXPECT_TRUE(recordings.back()->response->ok()) << recordings.back()->response->error.toStdString();
}

TEST_F(HttpDeadlinesTest, CancelAndClosingEndWaitingAndRunningRequests)
{
    service::stall(path);
    auto cancel = std::make_shared<HttpCancel>();
    HttpOptions cancellable;
    cancellable.cancel = cancel;
    auto running = std::make_unique<Pending>();
    running->task = keepResponse(http.get(url(), cancellable), running.get());
    waitForTransfer([](const HttpTransferState& state) { return state.sent; }, "the request is under way");
    cancel->cancel();
    ASSERT_TRUE(running->response);
    EXPECT_EQ(running->response->failure, HttpFailure::cancelled);

    // A client that closes ends what still waits or runs, so that no coroutine is left behind.
    auto closing = std::make_unique<HttpClient>(clock, deadlines);
    std::vector<std::unique_ptr<Pending>> left;
    for (int i = 0; i < HttpTransfers::perHost + 2; ++i) {
        auto pending = std::make_unique<Pending>();
        pending->task = keepResponse(closing->get(url()), pending.get());
        left.push_back(std::move(pending));
    }
    closing->closeAll();
    for (const auto& pending : left) {
        ASSERT_TRUE(pending->response);
        EXPECT_EQ(pending->response->failure, HttpFailure::closing);
    }
    // What is asked for after the close ends at once.
    auto late = std::make_unique<Pending>();
    late->task = keepResponse(closing->get(url()), late.get());
    ASSERT_TRUE(late->response);
    EXPECT_EQ(late->response->failure, HttpFailure::closing);
    EXPECT_TRUE(closing->transfers().isEmpty());
    closing.reset();
}

} // namespace
} // namespace quorvel::test
