// What the frame shows of the playback holder: performance mode in the title bar and its
// colour, the practice screen's side panel and status items. The only UI test that drives the
// playback holder's own operations.
#include "support/app_fixture.h"

#include "layout/side_panel.h"
#include "layout/status_bar.h"
#include "layout/title_bar.h"
#include "providers/opacity_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

namespace quorvel::test {
namespace {

class PlaybackShellTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        waitForLibrary();
        ASSERT_TRUE(clickLibraryCard(QStringLiteral("score-marchetti-violin")));
        waitForScoreScreen();
        ASSERT_TRUE(context().score.currentScore());
    }

    // A playlist of the score's first movement, its first section current.
    void fillPlaylist()
    {
        const Score score = *context().score.currentScore();
        PlaylistProvider& playlist = context().playlist;
        playlist.addMovement(score, score.setupMovements.first());
        playlist.buildPlaylist(score);
        playlist.setCurrentSectionByKey(score.setupMovements.first().setupSections.first().key);
    }

    void show(int screen)
    {
        context().navigation.setNavigationIndex(screen);
        QCoreApplication::processEvents();
    }
};

TEST_F(PlaybackShellTest, PerformanceModeNamesTheBarAwayFromTheLibrary)
{
    TitleBar& bar = layout().titleBar();
    const QColor plain = AppColors::backroundColor(context().theme.themeData());
    context().playlist.setPerformanceMode(true);
    show(NavigationProvider::practice);
    // An empty playlist: no performance title yet.
    EXPECT_EQ(bar.title(), "P R A C T I C E");
    EXPECT_EQ(bar.barColor(), plain);

    fillPlaylist();
    EXPECT_EQ(bar.title(), "P E R F O R M A N C E  M O D E");
    EXPECT_EQ(bar.barColor(), sectionStateColor(context().playlist.playlist().currentSectionState()));
    show(NavigationProvider::help);
    EXPECT_EQ(bar.title(), "P E R F O R M A N C E  M O D E");
    show(NavigationProvider::library);
    EXPECT_EQ(bar.title(), "L I B R A R Y");
    EXPECT_EQ(bar.barColor(), plain);

    context().playlist.setPerformanceMode(false);
    show(NavigationProvider::practice);
    EXPECT_EQ(bar.title(), "P R A C T I C E");
}

TEST_F(PlaybackShellTest, PracticeSidePanelTakesTheSidebarOnceThePlaylistHoldsSections)
{
    SidePanel& panel = layout().sidePanel();
    show(NavigationProvider::practice);
    EXPECT_FALSE(panel.showsPerformanceSidebar());
    EXPECT_TRUE(panel.navigation());
    EXPECT_EQ(panel.opacity(), nullptr);

    fillPlaylist();
    EXPECT_TRUE(panel.showsPerformanceSidebar());
    ASSERT_TRUE(panel.opacity());
    QPointer<OpacityProvider> first = panel.opacity();

    // Another screen takes the navigation back; the practice screen gets a new holder.
    show(NavigationProvider::help);
    EXPECT_FALSE(panel.showsPerformanceSidebar());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    show(NavigationProvider::practice);
    EXPECT_TRUE(panel.showsPerformanceSidebar());
    EXPECT_TRUE(panel.opacity());
}

TEST_F(PlaybackShellTest, PracticeStatusItemsFollowTheEngine)
{
    show(NavigationProvider::practice);
    // No current movement in the engine: only the score.
    EXPECT_EQ(layout().statusBar().itemTexts().size(), 3);
    fillPlaylist();
    const QStringList texts = layout().statusBar().itemTexts();
    ASSERT_EQ(texts.size(), 5);
    const Section first = context().score.currentScore()->setupMovements.first().setupSections.first();
    EXPECT_TRUE(texts.at(3).startsWith(QStringLiteral("Default tempo: ") + QString::number(first.defaultTempo) + ' '))
        << texts.at(3).toStdString();
    EXPECT_EQ(texts.at(4), QStringLiteral("Stopped  |  Player volume: 1.00  |  Layers disabled"));
}

} // namespace
} // namespace quorvel::test
