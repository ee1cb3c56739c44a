// The library screen when the service does not deliver the library: a stalled answer, a body
// that stops, and one that trickles below the slowest rate each end, within their deadline on
// the requests' virtual clock, in a message that says why, with Retry and "Show downloaded
// scores"; Cancel ends a load that runs; and the update panel then does not call the program up
// to date. The program talks to the service under a scope of its own, so that its query path
// can fail while every other test's queries go on.
#include "support/app_fixture.h"

#include "components/library/library_loading_view.h"
#include "components/library/library_view.h"
#include "components/outlined_button.h"
#include "components/update/app_update_col1.h"
#include "platform/http_client.h"

namespace quorvel::test {
namespace {

class LibraryFailureTest : public AppFixture {
protected:
    void SetUp() override
    {
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        scope = QStringLiteral("/__scoped/") + name;
        queryPath = scope + QStringLiteral("/v2024-12-20/data/query/production");
        service::reset(queryPath);
        adjustSettings = [this](Settings& settings) { settings.cmsApiBase += scope; };
    }

    void TearDown() override { service::reset(queryPath); }

    LibraryLoadingView& loadingView() const { return *libraryScreen().loadingView(); }

    // The library query and the version check are both under way (sent, and with `bytes` of
    // their answers in).
    void waitForQueries(qint64 bytes = 0)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<HttpTransferState> states = app->http().transfers();
            if (states.size() < 2)
                return false;
            return std::all_of(states.begin(), states.end(), [&](const HttpTransferState& state) {
                return state.sent && state.received >= bytes;
            });
        }, 10000)) << "the queries are under way";
    }

    QString updateLine() const
    {
        const QStringList texts = app->window().findChild<AppUpdateCol1*>()->texts();
        return texts.isEmpty() ? QString() : texts.last();
    }

    QString scope;
    QString queryPath;
};

TEST_F(LibraryFailureTest, AnAnswerThatDoesNotComeIsSaidWithRetryWithinItsDeadline)
{
    struct Case {
        const char* name;
        std::function<void()> control;
        // Bytes released every second of the requests' clock (a trickle).
        int perSecond;
        QString reason;
    };
    const Case cases[] = {
        { "stalled", [&] { service::stall(queryPath); }, 0, QStringLiteral("the server stopped answering") },
        { "body that stops",
          [&] { service::control({ { "path", queryPath }, { "cutAfter", 10 }, { "withLength", true }, { "stall", true } }); },
          0, QStringLiteral("the server stopped answering") },
        { "trickled", [&] { service::trickle(queryPath); }, 8, QStringLiteral("the connection is too slow") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.control();
        start();
        waitForQueries();
        EXPECT_EQ(loadingView().shownText(), "L O A D I N G  L I B R A R Y . . .");
        EXPECT_TRUE(loadingView().cancelButton()->isVisible());
        EXPECT_FALSE(loadingView().retryButton()->isVisible());

        const HttpDeadlines& deadlines = app->http().deadlines();
        qint64 elapsed = 0;
        const qint64 deadline = std::max(deadlines.noProgress, deadlines.rateWindow).count();
        while (elapsed < deadline + 2000 && context().library.isLoading()) {
            if (c.perSecond > 0 && service::release(queryPath, c.perSecond) > 0)
                waitForQueries(elapsed / 1000 * c.perSecond + c.perSecond);
            requestClock->advance(1000);
            elapsed += 1000;
            if (elapsed < deadline) {
                EXPECT_TRUE(context().library.isLoading()) << "still loading at " << elapsed << " ms";
            }
        }
        finishAnimations();
        EXPECT_FALSE(context().library.isLoading());
        EXPECT_LE(elapsed, deadline + 1000);
        EXPECT_EQ(loadingView().shownError(), QStringLiteral("The library could not be loaded: ") + c.reason);
        EXPECT_FALSE(libraryScreen().isShowingLibrary());
        EXPECT_TRUE(loadingView().retryButton()->isVisible());
        EXPECT_TRUE(loadingView().localButton()->isVisible());
        EXPECT_FALSE(loadingView().cancelButton()->isVisible());
        EXPECT_TRUE(loadingView().retryButton()->hasFocus()) << "the keyboard is on Retry";
        // The version check failed the same way: nothing claims the program is up to date.
        EXPECT_EQ(updateLine(), QStringLiteral("App is online, but the last request failed: ") + c.reason);

        // Retry, once the service answers again, brings the library.
        service::reset(queryPath);
        QTest::mouseClick(loadingView().retryButton(), Qt::LeftButton);
        waitForLibrary();
        EXPECT_TRUE(libraryScreen().isShowingLibrary());
        EXPECT_FALSE(context().library.library().isEmpty());
        EXPECT_FALSE(context().library.loadError());
        app.reset();
    }
}

TEST_F(LibraryFailureTest, CancelEndsTheLoadAndTheDownloadedScoresCanBeShown)
{
    service::stall(queryPath);
    start();
    waitForQueries();
    QTest::mouseClick(loadingView().cancelButton(), Qt::LeftButton);
    finishAnimations();
    EXPECT_FALSE(context().library.isLoading());
    EXPECT_EQ(loadingView().shownError(), QStringLiteral("Loading the library was cancelled."));
    EXPECT_TRUE(loadingView().retryButton()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service::stalledConnections(queryPath) == 1; }, 10000))
        << "the library's connection is let go; the version check still waits";

    // The scores cached here (none in this fresh folder) are listed without the service.
    QTest::mouseClick(loadingView().localButton(), Qt::LeftButton);
    waitForLibrary();
    EXPECT_TRUE(libraryScreen().isShowingLibrary());
    EXPECT_TRUE(context().library.library().isEmpty());
}

} // namespace
} // namespace quorvel::test
