// The reachability monitor follows the program's own requests between its probes: a request
// that cannot reach its server has the service probed at once, so offline is noticed without
// waiting for the next planned probe, and an answer from the service counts as online at once.
// The monitor probes the service under a scope of its own, which the test makes fail.
#include "storage_fixture.h"

#include "platform/virtual_scheduler.h"

#include <QSignalSpy>

namespace quorvel::test {
namespace {

TEST(ReachabilityFollowsRequestsTest, AFailedRequestIsFollowedByAProbeAndAnAnswerByOnline)
{
    const QString scope = QStringLiteral("/__scoped/reachability-follows-requests");
    const QString probePath = scope + QStringLiteral("/v2024-12-20/data/query/production");
    service::reset(probePath);
    VirtualScheduler clock;
    HttpReachability reachability(service::baseUrl() + scope, clock);
    HttpClient http(clock);
    QObject::connect(&http, &HttpClient::requestEnded, &reachability, &Reachability::noteRequestEnded);
    QSignalSpy reports(&reachability, &Reachability::reachabilityChanged);
    reachability.start();
    ASSERT_TRUE(reports.wait(10000));
    ASSERT_EQ(reachability.status(), true);

    // The service stops answering; a request elsewhere that cannot connect has it probed now,
    // not at the next planned probe fifteen seconds on.
    service::answerStatus(probePath, 503);
    const HttpResponse failed = wait(http.get(QUrl(QStringLiteral("http://127.0.0.1:1/nothing"))));
    ASSERT_EQ(failed.failure, HttpFailure::unreachable);
    ASSERT_TRUE(reports.wait(10000)) << "the probe made at once finds the service gone";
    EXPECT_EQ(reachability.status(), false);
    EXPECT_EQ(clock.nowMs(), 0) << "without any of the planned interval passing";

    // A request that the service answers brings it back at once.
    service::reset(probePath);
    reports.clear();
    const HttpResponse answered = wait(http.get(service::url(scope + QStringLiteral("/storage/v1/object/public/content-service-tests/page%20two.txt"))));
    ASSERT_TRUE(answered.ok()) << answered.error.toStdString();
    EXPECT_EQ(reachability.status(), true);
    EXPECT_EQ(reports.size(), 1);
    service::reset(probePath);
}

} // namespace
} // namespace quorvel::test
