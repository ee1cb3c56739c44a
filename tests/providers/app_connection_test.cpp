/*
 * Checks how AppConnection turns the findings of a reachability monitor into an application state.
 * A scripted monitor replaces the real one, so a test decides when a finding arrives, and no
 * network is needed. The connection is idle until the first finding, then online or offline, and
 * it signals each change in the table. A finding reported before the connection was created counts
 * as well.
 */
#include "providers/app_connection.h"

#include "platform/reachability.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// A monitor whose findings the test dictates.
class ScriptedReachability final : public Reachability {
public:
    // Before the first report there is no status, and this answers false.
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

TEST(AppConnectionTest, FollowsTheMonitorFromIdle)
{
    struct Case {
        const char* name;
        QList<bool> reports;
        AppState expected;
        int notifications;
    };
    const Case cases[] = {
        { "no report yet", {}, AppState::idle, 0 },
        { "connected", { true }, AppState::online, 1 },
        { "not connected", { false }, AppState::offline, 1 },
        { "lost the connection", { true, false }, AppState::offline, 2 },
        { "found it again", { true, false, true }, AppState::online, 3 },
    };
    for (const Case& c : cases) {
        // Both objects are new for each case, so each one starts from idle with no earlier
        // finding.
        ScriptedReachability reachability;
        AppConnection connection(reachability);
        // The spy is attached after construction, so it counts the signals caused by the reports
        // and none from setting up.
        QSignalSpy changed(&connection, &AppConnection::changed);
        for (bool reachable : c.reports)
            reachability.report(reachable);
        EXPECT_EQ(connection.status(), c.expected) << c.name;
        EXPECT_EQ(changed.size(), c.notifications) << c.name;
    }
}

TEST(AppConnectionTest, StatusNamesAreWhatTheStatusBarShows)
{
    ScriptedReachability reachability;
    AppConnection connection(reachability);
    EXPECT_EQ(connection.statusName(), QStringLiteral("idle"));
    reachability.report(true);
    EXPECT_EQ(connection.statusName(), QStringLiteral("online"));
    reachability.report(false);
    EXPECT_EQ(connection.statusName(), QStringLiteral("offline"));
}

TEST(AppConnectionTest, TakesAFindingMadeBeforeItExisted)
{
    ScriptedReachability reachability;
    // Nobody is listening yet, so the connection has to ask for the monitor's status when it is
    // created.
    reachability.report(false);
    AppConnection connection(reachability);
    EXPECT_EQ(connection.status(), AppState::offline);
}

} // namespace
} // namespace quorvel
