// The count-in in virtual time on the simulated engine: the bars from the click track or the
// setting, the clicks before a section the performer starts with the bell on each bar's first
// beat and the first note one beat after the last, none before a section that continues or
// loops, the keys during it, and its settings kept with the modes.
#include "playlist_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

QList<ClickData> barsOf(int beatsPerBar, int beats, qint64 firstMs = 0)
{
    QList<ClickData> clicks;
    for (int i = 0; i < beats; ++i)
        clicks.append({ firstMs + qint64(i) * 1000, i % beatsPerBar + 1 });
    return clicks;
}

struct CountInSession : PlaylistHarness {
    explicit CountInSession(std::optional<QList<ClickData>> clicks = barsOf(3, 30))
    {
        movement = makeMovement("m1", 1, { { "a", 30000, 25000, true }, { "b", 30000 } });
        score = makeScore("score-1", { movement });
        provideFiles(score);
        if (clicks) {
            media.addClicks("a", *clicks);
            media.addClicks("b", *clicks);
        }
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        scheduler.advance(0);
    }
    Movement movement;
    Score score;
};

} // namespace

TEST(CountInPlan, BarsFromTheClickTrackElseTheSetting)
{
    struct Case {
        const char* what;
        QList<ClickData> clicks;
        int bars;
        int setting;
        int beatsPerBar;
        bool fromTrack;
        qint64 beatFrames;
    };
    const Case cases[] = {
        { "three to the bar", barsOf(3, 12), 2, 4, 3, true, 48000 },
        { "one bell only: the setting", { { 0, 1 }, { 1000, 2 }, { 2000, 3 } }, 1, 5, 5, false, 48000 },
        { "no clicks: the tempo's beat and the setting", {}, 2, 4, 4, false, 48000 * 60 / 75 },
        { "the setting clamped", {}, 1, 9, 6, false, 48000 * 60 / 75 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CountIn::Plan plan = CountIn::plan(c.clicks, 1.0, 75, c.bars, c.setting, 1000, 48000);
        EXPECT_EQ(plan.beatsPerBar, c.beatsPerBar);
        EXPECT_EQ(plan.barsFromClickTrack, c.fromTrack);
        EXPECT_EQ(plan.beats, c.bars * c.beatsPerBar);
        EXPECT_EQ(plan.beatFrames, c.beatFrames);
        EXPECT_EQ(plan.firstClickFrame, 1000);
        // The first note exactly one beat after the last click.
        EXPECT_EQ(plan.firstNoteFrame - plan.clickFrame(plan.beats - 1), plan.beatFrames);
        EXPECT_TRUE(plan.isBell(0));
        EXPECT_EQ(plan.isBell(1), false);
        EXPECT_EQ(plan.isBell(plan.beatsPerBar), true);
    }
    // A first beat some way into the recording: the recording starts early enough for it.
    const CountIn::Plan late = CountIn::plan(barsOf(4, 8, 500), 1.25, 75, 1, 4, 0, 48000);
    EXPECT_EQ(late.beatFrames, 38400);
    EXPECT_EQ(late.firstNoteFrame - late.voiceStartFrame, 500 * 48 * 4 / 5);
}

TEST(CountIn, BeforeASectionThePerformerStartsTheNoteComesOneBeatAfterTheLastClick)
{
    CountInSession s;
    s.provider.setCountInEnabled(true);
    s.provider.setCountInBars(2);
    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    QSignalSpy clicks(&s.provider, &PlaylistProvider::countInClicked);
    const qint64 pressed = s.backend.currentFrame();
    s.provider.startOrContinue();
    s.scheduler.advance(0);

    // Two bars of three at 75 (800 ms a beat), the bell on each bar's first beat.
    ASSERT_EQ(clicks.size(), 6);
    const qint64 beat = 800 * 48;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(clicks[i][0].toString(), "a");
        EXPECT_EQ(clicks[i][1].toInt(), i + 1);
        EXPECT_EQ(clicks[i][2].toBool(), i % 3 == 0) << i;
        EXPECT_EQ(clicks[i][3].toLongLong(), pressed + CountIn::kLeadMs * 48 + i * beat);
    }
    const qint64 lastClick = clicks[5][3].toLongLong();
    ASSERT_FALSE(s.startsOf("a").empty());
    EXPECT_EQ(s.startsOf("a").front(), lastClick + beat);
    EXPECT_TRUE(s.provider.countIn().isCountingIn());
    EXPECT_TRUE(s.provider.transport().isPlaying());

    // Enter during the count-in has nothing to continue.
    s.scheduler.advance(1000);
    s.provider.startOrContinue();
    s.scheduler.advance(0);
    EXPECT_TRUE(s.startsOf("b").empty());
    EXPECT_EQ(s.provider.countIn().currentBeat(), 2);

    // The auto-continue comes at the marker of the recording at 75, counted from its start.
    s.scheduler.advanceTo((lastClick + beat) / 48 + 20000 + 20);
    ASSERT_EQ(s.startsOf("b").size(), 1u);
    EXPECT_EQ(s.startsOf("b").front(), lastClick + beat + 20000 * 48);
    // A section that continues by itself has no count-in.
    EXPECT_EQ(clicks.size(), 6);
}

TEST(CountIn, StopDuringTheCountInWithdrawsItAndOffThereIsNone)
{
    CountInSession s;
    s.provider.setCountInEnabled(true);
    s.provider.startOrContinue();
    s.scheduler.advance(1500);
    const quint64 voice = s.provider.transport().currentHandle();
    s.provider.stop();
    s.scheduler.advance(5000);
    EXPECT_TRUE(s.backend.withdrawn.count(voice));
    EXPECT_FALSE(s.provider.countIn().isCountingIn());
    size_t withdrawnClicks = 0;
    for (const auto& start : s.backend.starts) {
        if (start.path.contains("metronome_") && s.backend.withdrawn.count(start.voice))
            ++withdrawnClicks;
    }
    EXPECT_GE(withdrawnClicks, 1u);

    // Switched off, the section starts at once.
    s.provider.setCountInEnabled(false);
    QSignalSpy clicks(&s.provider, &PlaylistProvider::countInClicked);
    const qint64 pressed = s.backend.currentFrame();
    s.provider.startOrContinue();
    s.scheduler.advance(0);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(s.startsOf("a").back(), pressed);
}

TEST(CountIn, ATempoChosenDuringTheCountInCountsInAgainAtIt)
{
    CountInSession s;
    s.provider.setCountInEnabled(true);
    s.provider.startOrContinue();
    s.scheduler.advance(1500);
    QSignalSpy clicks(&s.provider, &PlaylistProvider::countInClicked);
    s.provider.setUserTempo(75, "a");
    s.scheduler.advance(0);
    // One bar of three at 75: 800 ms a beat, from the choice on.
    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks[1][3].toLongLong() - clicks[0][3].toLongLong(), 800 * 48);
    EXPECT_EQ(s.startsOf("a").back(), clicks[2][3].toLongLong() + 800 * 48);
    EXPECT_EQ(s.backend.sourcePath(s.provider.sources().pool("a")->audioSource), "/cache/" + audioName("a", 75));
}

TEST(CountIn, WithoutAClickTrackTheTempoAndTheSettingDecide)
{
    CountInSession s(std::nullopt);
    s.provider.setCountInEnabled(true);
    s.provider.setCountInBeatsPerBar(2);
    QSignalSpy clicks(&s.provider, &PlaylistProvider::countInClicked);
    s.provider.startOrContinue();
    s.scheduler.advance(0);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks[1][3].toLongLong() - clicks[0][3].toLongLong(), 48000);
    EXPECT_EQ(s.startsOf("a").front(), clicks[1][3].toLongLong() + 48000);
}

TEST(CountIn, TheSwitchAndTheBarsAreKeptWithTheModes)
{
    {
        CountInSession s;
        EXPECT_FALSE(s.provider.countIn().isEnabled());
        s.provider.setCountInEnabled(true);
        s.provider.setCountInBars(3);
        s.provider.setCountInBeatsPerBar(1);
        EXPECT_EQ(s.provider.countIn().bars(), 2);
        EXPECT_EQ(s.provider.countIn().beatsPerBar(), 2);
        EXPECT_EQ(s.preferences.getBool(PreferenceKeys::countInEnabled), true);
        EXPECT_EQ(s.preferences.getReal(PreferenceKeys::countInBars), 2.0);
        EXPECT_EQ(s.preferences.getReal(PreferenceKeys::countInBeatsPerBar), 2.0);
        s.provider.setCountInBeatsPerBar(5);
        // The next session start reads them back.
        s.startSession(s.score, { s.movement });
        s.scheduler.advance(0);
        EXPECT_TRUE(s.provider.countIn().isEnabled());
        EXPECT_EQ(s.provider.countIn().bars(), 2);
        EXPECT_EQ(s.provider.countIn().beatsPerBar(), 5);
    }
}
