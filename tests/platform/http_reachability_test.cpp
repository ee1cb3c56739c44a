/*
 * Checks that the service's reachability is judged by probing a query address, that findings are
 * signalled only when they change, and that monitoring repeats the probe. Probes run against real
 * loopback addresses and need the event loop, while the pause between them belongs to a
 * VirtualScheduler that moves only when a test advances it. Tests therefore wait in real time for
 * a probe to end and then step the virtual clock.
 */
#include "platform/http_reachability.h"
#include "platform/virtual_scheduler.h"

#include "support/wait.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace quorvel {
namespace {

// A loopback address on which nothing listens: the port is taken and released again.
QString closedLoopbackBase()
{
    QTcpServer server;
    // Port 0 lets the system choose a free port, which has to be read before the server is closed.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

TEST(HttpReachabilityTest, ProbesTheQueryEndpoint)
{
    VirtualScheduler scheduler;
    struct Case {
        QString base;
        QString expected;
    };
    // A trailing slash on the base does not double in the result, and an empty base gives an empty
    // URL rather than a relative one.
    const Case cases[] = {
        { QStringLiteral("http://127.0.0.1:4000"), QStringLiteral("http://127.0.0.1:4000/v2024-12-20/data/query/production?query=1") },
        { QStringLiteral("https://p.api.example/"), QStringLiteral("https://p.api.example/v2024-12-20/data/query/production?query=1") },
        { QString(), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpReachability(c.base, scheduler).probeUrl().toString(), c.expected) << c.base.toStdString();
}

TEST(HttpReachabilityTest, UnconfiguredOrSilentServiceIsUnreachable)
{
    VirtualScheduler scheduler;
    // Covers no address, a refused connection and text that is no usable URL; all three must end
    // as false, not as an error.
    for (const QString& base : { QString(), closedLoopbackBase(), QStringLiteral("not a url") }) {
        HttpReachability reachability(base, scheduler);
        QSignalSpy reports(&reachability, &Reachability::reachabilityChanged);
        EXPECT_FALSE(reachability.status());
        EXPECT_FALSE(test::wait(reachability.isReachable())) << base.toStdString();
        EXPECT_EQ(reachability.status(), false);
        ASSERT_EQ(reports.size(), 1) << "the first finding is reported";
        EXPECT_FALSE(test::wait(reachability.isReachable()));
        EXPECT_EQ(reports.size(), 1) << "an unchanged finding is not reported again";
    }
}

TEST(HttpReachabilityTest, MonitorProbesAgainEveryInterval)
{
    VirtualScheduler scheduler;
    HttpReachability reachability(closedLoopbackBase(), scheduler, { .interval = 1000ms, .timeout = 2000ms });
    QSignalSpy reports(&reachability, &Reachability::reachabilityChanged);
    reachability.start();
    // Waits in real time, as the refusal arrives through the event loop and not through the
    // scheduler.
    ASSERT_TRUE(reports.wait(5000));
    EXPECT_EQ(reports.takeFirst().at(0).toBool(), false);
    // The next probe is planned once the probe's coroutine resumes after the report.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheduler.pendingTimers() == 1; }, 5000))
        << "the next probe is planned";
    // Exactly one interval of 1000 ms, enough to make the planned probe due.
    scheduler.advance(1000);
    // The second probe is under way; once the refusal arrives, the one after it is planned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scheduler.pendingTimers() == 1; }, 5000));
    // Stopping must also cancel the probe already planned, or a timer would remain pending.
    reachability.stop();
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

} // namespace
} // namespace quorvel
