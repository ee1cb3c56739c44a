// The metronome in virtual time: every beat's click placed on the frame clock on its beat (plus
// the offset the performer set), at the default tempo and faster, the first beat on the
// section's start frame, the bell on beat 1; clicks placed ahead withdrawn by a mute, a seek
// or a stop, so that none sounds twice or late.
#include "playlist_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Beat 0 at time 0 is the stand-in a track that begins later gets; it is no beat.
const QList<ClickData> kClicks { { 0, 0 }, { 1000, 1 }, { 2000, 2 }, { 3000, 3 }, { 4000, 1 }, { 5000, 2 } };
// A track whose first beat is the recording's first frame.
const QList<ClickData> kFromTheStart { { 0, 1 }, { 500, 2 }, { 1000, 3 }, { 1500, 1 }, { 2000, 2 } };

struct Sound {
    bool bell;
    qint64 frame;
    bool operator==(const Sound&) const = default;
};

// The clicks heard: those started and not withdrawn before their frame.
std::vector<Sound> soundsOf(const SimulatedBackend& backend)
{
    std::vector<Sound> sounds;
    for (const auto& start : backend.starts) {
        if (start.path.contains("metronome_") && !backend.withdrawn.count(start.voice))
            sounds.push_back(Sound { start.path.contains("bell"), start.frame });
    }
    return sounds;
}

} // namespace

TEST(Metronome, EveryClickLandsOnItsBeatAtEveryTempoAndOffset)
{
    struct Case {
        int userTempo;
        double factor;
        qint64 offsetMs;
    };
    const Case cases[] = { { 60, 1.0, 0 }, { 75, 1.25, 0 }, { 60, 1.0, 25 }, { 75, 1.25, -15 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userTempo << " bpm, offset " << c.offsetMs);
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
        h.preferences.setReal("metronomeOffsetMs", double(c.offsetMs));
        h.startSession(score, { movement });
        h.provider.setMetronomeVolume(0.8); // unmutes
        ASSERT_EQ(h.provider.metronome().clickOffset().count(), c.offsetMs);
        h.provider.startOrContinue();
        h.scheduler.advance(7000);

        // Every beat, the last one included; the stand-in beat 0 stays silent.
        std::vector<Sound> expected;
        for (int i = 1; i < kClicks.size(); ++i) {
            const qint64 frame = std::llround((kClicks[i].time / c.factor + double(c.offsetMs)) * 48.0);
            expected.push_back(Sound { kClicks[i].beat == 1, frame });
        }
        EXPECT_EQ(soundsOf(h.backend), expected);
        EXPECT_FALSE(h.provider.metronome().isRunning());
    }
}

TEST(Metronome, TheFirstBeatSoundsOnTheFrameItsSectionStarts)
{
    // At the session's first start and at the join into the next section at its marker: the
    // next section's beat 1 is its start frame, and the section left has nothing placed past
    // its end.
    PlaylistHarness h;
    const Movement movement = makeMovement("m1", 1, { { "a", 3000, 1800, true }, { "b", 3000 } });
    const Score score = makeScore("score-1", { movement });
    h.provideFiles(score);
    h.media.addClicks("a", kFromTheStart);
    h.media.addClicks("b", kFromTheStart);
    h.startSession(score, { movement });
    h.provider.setMetronomeVolume(0.8);
    h.scheduler.advance(100);
    h.provider.startOrContinue();
    h.scheduler.advance(5000);

    ASSERT_EQ(h.startsOf("a").size(), 1u);
    ASSERT_EQ(h.startsOf("b").size(), 1u);
    const qint64 a = h.startsOf("a").front();
    const qint64 b = h.startsOf("b").front();
    EXPECT_EQ(b - a, 1800 * 48);
    std::vector<Sound> expected;
    for (const qint64 start : { a, b }) {
        for (const ClickData& click : kFromTheStart) {
            if (start == a && click.time >= 1800)
                continue; // a's beats after its marker belong to b's time
            expected.push_back(Sound { click.beat == 1, start + click.time * 48 });
        }
    }
    EXPECT_EQ(soundsOf(h.backend), expected);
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
    ASSERT_EQ(h.provider.metronome().currentPlaylistDurations().size(), 1);
    EXPECT_EQ(h.provider.metronome().currentPlaylistDurations()[0].beatDurations, QList<qint64>({ 1000, 1000, 1000, 1000, 1000 }));

    h.provider.startOrContinue();
    h.scheduler.advance(2500);
    EXPECT_TRUE(soundsOf(h.backend).empty()); // muted by default
    EXPECT_EQ(h.provider.metronome().beatLength(), 1000);

    h.provider.toggleMetronomeMuted();
    h.provider.toggleBell();
    h.scheduler.advance(2000);
    const std::vector<Sound> expected { { false, 3000 * 48 }, { false, 4000 * 48 } };
    EXPECT_EQ(soundsOf(h.backend), expected);

    // Muting withdraws the click already placed for 5000 ms.
    h.scheduler.advance(400);
    h.provider.toggleMetronomeMuted();
    h.scheduler.advance(1000);
    EXPECT_EQ(soundsOf(h.backend), expected);

    h.provider.toggleMetronomeMuted();
    h.provider.playSelectedSection("b");
    h.scheduler.advance(7000);
    EXPECT_EQ(soundsOf(h.backend), expected);
}

TEST(Metronome, ASeekWithdrawsTheClicksOfTheOldPlaceAndPlacesTheNewOnes)
{
    struct Case {
        qint64 seekAtMs;
        qint64 seekToMs;
    };
    // Back over beats already heard, and forward past some not yet heard.
    const Case cases[] = { { 2950, 1200 }, { 1450, 2900 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seekAtMs << " to " << c.seekToMs);
        PlaylistHarness h;
        const Movement movement = makeMovement("m1", 1, { { "a", 8000 } });
        const Score score = makeScore("score-1", { movement });
        h.provideFiles(score);
        h.media.addClicks("a", kClicks);
        h.startSession(score, { movement });
        h.provider.setMetronomeVolume(0.8);
        h.provider.toggleBell();
        h.provider.startOrContinue();
        h.scheduler.advance(c.seekAtMs);
        h.provider.seek(std::chrono::milliseconds(c.seekToMs));
        h.scheduler.advance(7000);

        // Before the seek the beats by the recording's own time; after it, each beat from the new
        // place on, by its time from there.
        std::vector<Sound> expected;
        for (const ClickData& click : kClicks) {
            if (click.beat >= 1 && click.time <= c.seekAtMs)
                expected.push_back(Sound { false, click.time * 48 });
        }
        for (const ClickData& click : kClicks) {
            if (click.beat >= 1 && click.time >= c.seekToMs)
                expected.push_back(Sound { false, (c.seekAtMs + click.time - c.seekToMs) * 48 });
        }
        EXPECT_EQ(soundsOf(h.backend), expected);
    }
}

TEST(Metronome, VolumeMutesAtZeroAndIsKeptInThePreferenceStore)
{
    PlaylistHarness h;
    h.provider.setMetronomeVolume(0.0);
    EXPECT_TRUE(h.provider.metronome().isMuted());
    h.provider.setMetronomeVolume(0.7);
    EXPECT_FALSE(h.provider.metronome().isMuted());
    h.provider.toggleBell();
    EXPECT_EQ(h.preferences.getReal("metronomeVolume"), 0.7);
    EXPECT_EQ(h.preferences.getBool("metronomeBellEnabled"), false);

    h.provider.resetMetronomeVolume();
    EXPECT_EQ(h.provider.metronome().volume(), 0.5);
    PlaylistParts::metronome(h.provider).loadPreferences();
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
