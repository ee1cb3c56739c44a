// Starting a session: files fetched concurrently, pools in playlist order, messages, and a start
// with nothing to play.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

// Runs session starts on the fixture's fake media and backend in virtual time and checks what the
// provider holds afterwards. A test describes a movement and a score, says which recordings can be
// had and how long each takes, then starts the session and advances the scheduler so that the
// fetches complete. Where a test does the start by hand, the order is addMovement, buildPlaylist,
// initSessionPlayers, because the pools are made for the sections already in the playlist. Results
// are read from the provider's sources and status and from the starts and source paths the backend
// recorded.
TEST(SessionStart, PoolsFollowThePlaylistWhateverOrderTheFilesArriveIn)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a" }, { "b" }, { "c" } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    // The third file arrives first, then the first, then the second.
    h.media.addAudio(audioName("a", 60), 200);
    h.media.addAudio(audioName("b", 60), 300);
    h.media.addAudio(audioName("c", 60), 100);
    h.provider.addMovement(score, movement);
    h.provider.buildPlaylist(score);

    std::vector<QString> messages;
    // Connected before initSessionPlayers so that the first message is caught. The signal also
    // fires for changes that leave the message alone, so a text is kept only when it is not empty
    // and differs from the last one kept.
    QObject::connect(&h.provider, &PlaylistProvider::changed, [&] {
        const QString& message = h.provider.status().message();
        if (!message.isEmpty() && (messages.empty() || messages.back() != message))
            messages.push_back(h.provider.status().message());
    });
    h.provider.initSessionPlayers("a");
    EXPECT_TRUE(h.provider.isSessionLoading());
    EXPECT_TRUE(h.provider.sources().isLoadingFiles());
    h.scheduler.advance(150);
    // At 150 ms only c, with its delay of 100, has arrived; a needs 200 and b 300. The list of
    // local files is in order of arrival, so c is its first entry although it is last in the
    // playlist.
    EXPECT_EQ(h.provider.sources().filesLoaded(), 1);
    EXPECT_EQ(h.provider.sources().localAudioFiles()[0].sectionKey, "c");
    // The clock now stands at 350 ms, past the slowest file at 300. Fetched one after another the
    // three would need 600 ms, so this also fails if the fetches stop running side by side.
    h.scheduler.advance(200);

    const PlaylistProvider& state = h.provider;
    EXPECT_FALSE(state.isSessionLoading());
    EXPECT_FALSE(state.sources().isLoadingFiles());
    ASSERT_EQ(state.sources().pools().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(state.sources().pools()[i].sectionIndex, i);
        EXPECT_EQ(h.backend.sourcePath(state.sources().pools()[i].audioSource), "/cache/" + audioName(state.playlist().sections()[i].key, 60));
    }
    EXPECT_EQ(state.sources().poolsCreated(), 3);
    EXPECT_EQ(state.playlist().current().sectionKey, "a");
    EXPECT_EQ(state.transport().duration().count(), 30000);
    const std::vector<QString> expected { "Starting...", "Getting files...", "Ready" };
    EXPECT_EQ(messages, expected);
}

// A session of many sections tells the screens of its progress once per turn of the event loop,
// not once per file, and still ends with every pool in playlist order.
TEST(SessionStart, ALargeSessionNotifiesInBatchesAndKeepsThePlaylistOrder)
{
    PlaylistHarness h;
    QList<SectionPlan> plans;
    for (int i = 0; i < 300; ++i)
        plans.append(SectionPlan(QStringLiteral("s%1").arg(i).toUtf8().constData()));
    const Movement movement = makeMovement("m1", 1, plans);
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    int notifications = 0;
    // Counting starts before startSession, so the notifications of building the playlist are
    // included in the total.
    QObject::connect(&h.provider, &PlaylistProvider::changed, [&] { ++notifications; });
    h.startSession(score, { movement });
    h.scheduler.advance(100);

    const PlaylistProvider& state = h.provider;
    EXPECT_FALSE(state.isSessionLoading());
    EXPECT_EQ(state.sources().filesLoaded(), 300);
    EXPECT_EQ(state.sources().poolsCreated(), 300);
    ASSERT_EQ(state.sources().pools().size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(state.sources().pools()[i].sectionKey, state.playlist().sections()[i].key) << i;
    EXPECT_EQ(state.playlist().position(QStringLiteral("s299")), 299);
    // Three notifications for each of 300 sections would be about 900, so the bound of 100 leaves
    // room for batching details but not for one signal per section.
    EXPECT_LT(notifications, 100) << "once per file, pool and click track, it was about three per section";
}

TEST(SessionStart, NoNetworkAndNothingCachedEndsReadyWithoutPools)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a" }, { "b" } });
    const Score score = makeScore("score-1", { movement });
    // No provideFiles call comes before this start, so neither recording can be fetched. The
    // session must still run to its end and not wait for them.
    h.startSession(score, { movement });
    h.scheduler.advance(100);

    EXPECT_TRUE(h.provider.sources().pools().isEmpty());
    EXPECT_EQ(h.provider.status().message(), "Ready");
    // What could not be had is said as a recording that did not come, never as a missing file.
    EXPECT_TRUE(h.provider.status().error().startsWith("The recording of section "));
    EXPECT_TRUE(h.provider.status().error().contains(" could not be downloaded: "));
    EXPECT_FALSE(h.provider.isSessionLoading());
    // Nothing to play: start does not start anything.
    h.provider.startOrContinue();
    EXPECT_TRUE(h.backend.starts.empty());
}

TEST(SessionStart, SavedUserTempoChoosesItsFileUnlessASessionSuppliesTheSettings)
{
    struct Case {
        bool sessionLoading;
        QString expectedFile;
    };
    // Both cases store a user tempo of 75 over a default of 60. Without the flag the stored 75 is
    // applied and a_75.mp3 is loaded; with it the stored settings are left out and the section
    // keeps its default, a_60.mp3.
    const Case cases[] = { { false, "a_75.mp3" }, { true, "a_60.mp3" } };
    for (const Case& c : cases) {
        PlaylistHarness h;
        const Movement movement = makeMovement("m1", 1, { { "a" } });
        const Score score = makeScore("score-1", { movement });
        h.provideFiles(score);
        SectionPrefs prefs;
        prefs.sectionKey = "a";
        prefs.defaultTempo = 60;
        prefs.userTempo = 75;
        h.media.addPrefs(prefs);
        h.provider.addMovement(score, movement);
        h.provider.buildPlaylist(score);
        h.provider.initSessionPlayers("a", c.sessionLoading);
        h.scheduler.advance(10);
        ASSERT_EQ(h.provider.sources().pools().size(), 1);
        EXPECT_EQ(h.backend.sourcePath(h.provider.sources().pools()[0].audioSource), "/cache/" + c.expectedFile);
    }
}

TEST(SessionStart, PreviewReleasesThePlaylistUntilTheNextStart)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a" }, { "b" } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    h.startSession(score, { movement });
    ASSERT_EQ(h.provider.sources().pools().size(), 2);

    // The previewed section is b, the second in the playlist, so the single start seen below
    // cannot be the playlist's own first section. The preview empties the pools yet leaves the app
    // state idle while the transport plays.
    h.provider.playSection(score.setupMovements[0].setupSections[1]);
    h.scheduler.advance(0);
    EXPECT_TRUE(h.provider.transport().isPlaying());
    EXPECT_EQ(h.provider.appState(), AppState::idle);
    EXPECT_TRUE(h.provider.sources().pools().isEmpty());
    ASSERT_EQ(h.backend.starts.size(), 1u);
    EXPECT_TRUE(h.backend.starts[0].path.endsWith("b_60.mp3"));
}
