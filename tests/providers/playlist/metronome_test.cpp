// The metronome in virtual time: clicks placed on the frame clock at the beat plus 40 ms, at
// the default tempo and faster, the first and last clicks silent, the bell on beat 1.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Each entry is a time in milliseconds and a beat number. Entries 0 and 5 are the silent ends, so
// of the two entries on beat 1 just the one at 4000 is expected to ring the bell.
const QList<ClickData> kClicks { { 0, 0 }, { 1000, 1 }, { 2000, 2 }, { 3000, 3 }, { 4000, 1 }, { 5000, 2 } };

struct Sound {
    bool bell;
    qint64 frame;
    bool operator==(const Sound&) const = default;
};

// Filters the engine's start log by file path: section audio has no "metronome_" in its path and
// drops out, and the clicks keep the order in which they were asked for.
std::vector<Sound> soundsOf(const SimulatedBackend& backend)
{
    std::vector<Sound> sounds;
    for (const auto& start : backend.starts) {
        if (start.path.contains("metronome_"))
            sounds.push_back(Sound { start.path.contains("bell"), start.frame });
    }
    return sounds;
}

} // namespace

TEST(Metronome, ClicksLandOnTheBeatPlusFortyMillisecondsAtEveryTempo)
{
    struct Case {
        int userTempo;
        double factor;
    };
    // The factor is the user tempo over the default 60. At 75 the beat at 1000 ms moves to 800 ms,
    // so its click is due at frame (800 + 40) * 48 = 40320; at 60 it is frame 49920.
    const Case cases[] = { { 60, 1.0 }, { 75, 1.25 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userTempo);
        PlaylistHarness h;
        const Movement movement = makeMovement("m1", 1, { { "a", 8000 } });
        const Score score = makeScore("score-1", { movement });
        h.provideFiles(score);
        h.media.addClicks("a", kClicks);
        SectionPrefs prefs;
        prefs.sectionKey = "a";
        prefs.defaultTempo = 60;
        prefs.userTempo = c.userTempo;
        h.media.addPrefs(prefs);
        h.startSession(score, { movement });
        h.provider.metronome().setVolume(0.8); // unmutes
        h.provider.startOrContinue();
        // Seven seconds go past the last entry at both tempos, so a click wrongly played there
        // would appear in the log.
        h.scheduler.advance(7000);

        std::vector<Sound> expected;
        for (int i = 1; i <= 4; ++i) {
            const qint64 beatMs = qint64(std::llround(kClicks[i].time / c.factor));
            // The 40 ms is added after the division by the factor, so it does not shrink at a
            // faster tempo.
            expected.push_back(Sound { kClicks[i].beat == 1, (beatMs + 40) * 48 });
        }
        EXPECT_EQ(soundsOf(h.backend), expected);
        EXPECT_FALSE(h.provider.metronome().isRunning());
    }
}

TEST(Metronome, MutedOrWithoutBellOrWithoutClickData)
{
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a", 8000 }, { "b", 8000 } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    h.media.addClicks("a", kClicks); // "b" has none: its loader fails and it stays silent
    h.startSession(score, { movement });
    EXPECT_TRUE(h.provider.metronome().isMuted());
    // Only "a" has an entry, and its six click times give five gaps.
    ASSERT_EQ(h.provider.metronome().currentPlaylistDurations().size(), 1);
    EXPECT_EQ(h.provider.metronome().currentPlaylistDurations()[0].beatDurations, QList<qint64>({ 1000, 1000, 1000, 1000, 1000 }));

    h.provider.startOrContinue();
    h.scheduler.advance(2500);
    EXPECT_TRUE(soundsOf(h.backend).empty()); // muted by default
    EXPECT_EQ(h.provider.metronome().beatLength(), 1000);

    h.provider.metronome().toggleMuted();
    h.provider.metronome().toggleBell();
    h.scheduler.advance(2000);
    // The clicks at 1040 and 2040 ms passed while muted and are not made up for. The one at 4040
    // ms is on beat 1 but sounds as a plain click, because the bell was switched off.
    const std::vector<Sound> expected { { false, 3040 * 48 }, { false, 4040 * 48 } };
    EXPECT_EQ(soundsOf(h.backend), expected);

    h.provider.playSelectedSection("b");
    h.scheduler.advance(7000);
    EXPECT_EQ(soundsOf(h.backend).size(), 2u);
}

TEST(Metronome, VolumeMutesAtZeroAndIsKeptInThePreferenceStore)
{
    PlaylistHarness h;
    h.provider.metronome().setVolume(0.0);
    EXPECT_TRUE(h.provider.metronome().isMuted());
    h.provider.metronome().setVolume(0.7);
    EXPECT_FALSE(h.provider.metronome().isMuted());
    h.provider.metronome().toggleBell();
    EXPECT_EQ(h.preferences.getReal("metronomeVolume"), 0.7);
    EXPECT_EQ(h.preferences.getBool("metronomeBellEnabled"), false);

    h.provider.metronome().resetVolume();
    EXPECT_EQ(h.provider.metronome().volume(), 0.5);
    h.provider.metronome().loadPreferences();
    // Loading again gives 0.5 and not the 0.7 stored earlier, which shows that the reset reached
    // the store as well.
    EXPECT_EQ(h.provider.metronome().volume(), 0.5);
    EXPECT_FALSE(h.provider.metronome().isBellEnabled());
}

TEST(Metronome, AHolderGoneWhileItsSoundsLoadAsksForNothingMore)
{
    // The sounds load one after the other; the holder goes while the click is loading.
    QTemporaryDir directory;
    // The parts are built singly here because the holder has to be destroyed while the scheduler
    // and the engine live on.
    VirtualScheduler scheduler;
    SimulatedBackend backend { scheduler };
    DelayedMedia media { scheduler };
    PreferenceStore preferences { directory.path() + QStringLiteral("/preferences.ini") };
    backend.assetDelayMs = 100;
    auto provider = std::make_unique<PlaylistProvider>(scheduler, backend, media, preferences);
    const Movement movement = makeMovement("m1", 1, { { "a", 8000 } });
    const Score score = makeScore("score-1", { movement });
    provider->addMovement(score, movement);
    provider->buildPlaylist(score);
    provider->initSessionPlayers(provider->playlist().sections().first().key);
    scheduler.advance(50);
    ASSERT_EQ(backend.assetLoads.size(), 1);

    provider.reset();
    // The pending load ends at 100 ms, well within this span, so a holder still reacting to it
    // would ask for a second asset.
    scheduler.advance(500);
    EXPECT_EQ(backend.assetLoads.size(), 1);
}
