// The sequences between the score and practice screens, without their widgets: starting a
// session from the score screen, and leaving the practice screen for the score screen, on a
// score opened from a cached document.
#include "../providers/playlist/playlist_fixture.h"
#include "offline_store.h"
#include "three_movement_score.h"
#include "support/wait.h"

#include "actions/leave_practice.h"
#include "actions/start_session.h"
#include "controllers/persistent_data_controller.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "services/remote_addresses.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorvel {
namespace {

class NavigationActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        offline.open(documents.path());
        library = std::make_unique<LibraryProvider>(*storage, harness.preferences, LibraryProvider::Start::Idle);
        ASSERT_TRUE(test::wait(storage->writeScoreData("score-1", threeMovementScore())).ok());
        scores->setCurrentScoreIdAndRevision("score-1", "rev-7");
        ASSERT_TRUE(test::wait(scores->openScore("score-1")).has_value());
        // Every recording of the score is cached and 30 s long.
        for (const Movement& movement : scores->currentScore()->setupMovements) {
            for (const Section& section : movement.setupSections) {
                for (const QString& address : section.fileList) {
                    const QString name = RemoteAddresses::audioFileName(address);
                    // Each recording arrives a little later, so the start is seen under way.
                    harness.media.addAudio(name, 100);
                    harness.backend.addFile("/cache/" + name, 30000);
                }
            }
        }
    }

    const Movement& movement(const QString& key) const
    {
        for (const Movement& candidate : scores->currentScore()->setupMovements) {
            if (candidate.key == key)
                return candidate;
        }
        throw std::logic_error("no such movement");
    }

    QTemporaryDir documents;
    test::PlaylistHarness harness;
    PlaylistProvider& playlist = harness.provider;
    test::OfflineStore offline { harness.scheduler };
    std::unique_ptr<PersistentDataController>& storage = offline.storage;
    std::unique_ptr<ScoreProvider>& scores = offline.scores;
    std::unique_ptr<LibraryProvider> library;
    NavigationProvider navigation;
};

TEST_F(NavigationActions, StartSessionBuildsThePlaylistStartsItsPlayersAndShowsThePracticeScreen)
{
    struct Case {
        const char* name;
        bool tickOtherScore;
        QStringList ticked;
        bool starts;
        QStringList sections;
    };
    const Case cases[] = {
        { "nothing ticked", false, {}, false, {} },
        // Ticked on another score, which was then left without answering the prompt: the
        // button starts the playlist's own score, as its label says.
        { "movements of another score", true, {}, true, { "x" } },
        { "two movements", false, { "m3", "m1" }, true, { "a1", "a2", "c1", "c2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playlist.clearSession();
        navigation.setNavigationIndex(NavigationProvider::score);
        if (c.tickOtherScore) {
            const Movement foreign = test::makeMovement("x1", 1, { { "x" } }, "score-2");
            for (const QString& address : foreign.setupSections.first().fileList) {
                const QString name = RemoteAddresses::audioFileName(address);
                harness.media.addAudio(name, 100);
                harness.backend.addFile("/cache/" + name, 30000);
            }
            playlist.addMovement(test::makeScore("score-2", { foreign }), foreign);
            EXPECT_EQ(startSessionTarget(playlist, *scores), StartSessionTarget::playlistScore);
        }
        for (const QString& key : c.ticked)
            playlist.addMovement(*scores->currentScore(), movement(key));

        const Result<void> started = startSessionFromScore(playlist, *scores, navigation);
        EXPECT_EQ(started.ok(), c.starts) << started.error().toStdString();
        QStringList keys;
        for (const Section& section : playlist.playlist().sections())
            keys.append(section.key);
        EXPECT_EQ(keys, c.sections);
        EXPECT_EQ(navigation.currentIndex(), c.starts ? int(NavigationProvider::practice) : int(NavigationProvider::score));
        // The practice screen shows the loading view while the players start.
        EXPECT_EQ(playlist.isSessionLoading(), c.starts);
        harness.scheduler.advance(100);
        EXPECT_EQ(playlist.sources().pools().size(), c.sections.size());
        EXPECT_FALSE(playlist.isSessionLoading());
    }
}

TEST_F(NavigationActions, LeavingStopsAndOpensTheScoreScreenOnThePlaylistsSection)
{
    playlist.addMovement(*scores->currentScore(), movement("m3"));
    ASSERT_TRUE(startSessionFromScore(playlist, *scores, navigation).ok());
    harness.scheduler.advance(100);
    playlist.setCurrentSectionByKey("c2");
    playlist.startOrContinue();
    harness.scheduler.advance(1000);
    ASSERT_TRUE(playlist.transport().isPlaying());
    EXPECT_FALSE(leaveNeedsSaveQuestion(playlist));
    playlist.toggleLooped();
    harness.scheduler.advance(0);
    // A setting was saved: the screen asks before it leaves.
    EXPECT_TRUE(leaveNeedsSaveQuestion(playlist));

    // The score screen had moved on to another movement meanwhile.
    QCoro::waitFor(scores->setMovementIndex(0));
    QCoro::waitFor(navigateBackToScore(LeavePracticeContext { playlist, *scores, *library, navigation }));
    EXPECT_FALSE(playlist.transport().isPlaying());
    EXPECT_EQ(library->scoreId(), "score-1");
    ASSERT_NE(scores->currentMovement(), nullptr);
    EXPECT_EQ(scores->currentMovement()->key, "m3");
    ASSERT_TRUE(scores->currentSection().has_value());
    EXPECT_EQ(scores->currentSection()->key, "c2");
    EXPECT_EQ(navigation.currentIndex(), int(NavigationProvider::score));
    // The score screen belongs to the library entry of the navigation.
    EXPECT_EQ(navigation.selectedIndex(), int(NavigationProvider::library));
}

} // namespace
} // namespace quorvel
