// The orchestra's tuning in virtual time on the simulated engine: every voice of the playlist
// plays hz/440 as fast as recorded, and everything that times the music follows the tempo
// heard (tempo × hz/440): the duration, the marker, the guard, the metronome's clicks, the live
// tempo change's beat and the continue at the marker. A tuning chosen while a section plays
// waits for the stop.
#include "playlist_fixture.h"

#include "providers/playlist/marker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvel;
using namespace quorvel::test;

namespace {

QList<ClickData> beatEverySecond()
{
    QList<ClickData> clicks;
    for (int i = 0; i < 30; ++i)
        clicks.append({ qint64(i) * 1000, i % 4 + 1 });
    return clicks;
}

struct TunedSession : PlaylistHarness {
    TunedSession()
    {
        movement = makeMovement("m1", 1, { { "a", 30000, 25000, true }, { "b", 30000 } });
        score = makeScore("score-1", { movement });
        provideFiles(score);
        for (const char* key : { "a", "b" })
            media.addClicks(key, beatEverySecond());
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        scheduler.advance(0);
    }
    // The clicks heard after `from`, in order.
    std::vector<qint64> clicksAfter(qint64 from) const
    {
        std::vector<qint64> frames;
        for (const auto& start : backend.starts) {
            if (start.path.contains("metronome_") && !backend.withdrawn.count(start.voice) && start.frame >= from)
                frames.push_back(start.frame);
        }
        return frames;
    }
    Movement movement;
    Score score;
};

} // namespace

TEST(Tuning, EveryConsumerFollowsTheTempoHeard)
{
    struct Case {
        int hz;
        int tempo;
        int changeTo;
    };
    const Case cases[] = { { 440, 60, 75 }, { 442, 60, 75 }, { 446, 75, 60 }, { 436, 60, 75 }, { 443, 75, 60 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "A = " << c.hz << " Hz at " << c.tempo << " bpm");
        TunedSession s;
        s.provider.setUserTempo(c.tempo, "a");
        s.scheduler.advance(0);
        s.provider.setTuning(Tuning { c.hz });
        EXPECT_EQ(s.provider.tuning().hz, c.hz);
        EXPECT_EQ(s.backend.ratioNumerator * 440, c.hz * s.backend.ratioDenominator);
        const double ratio = c.hz / 440.0;
        const double factor = c.tempo / 60.0 * ratio;
        EXPECT_DOUBLE_EQ(s.provider.tempo().tempoFactor(), factor);

        // The duration and the timers that hang on it are as heard; the marker is placed in the
        // recording and heard where the tuning puts it.
        const qint64 duration = std::llround(double(30000 * 60 / c.tempo) / ratio);
        const Transport& transport = s.provider.transport();
        EXPECT_EQ(transport.duration().count(), duration);
        ASSERT_TRUE(transport.activeMarker());
        EXPECT_NEAR(double(*transport.activeMarker()), 25000.0 / factor, 1.0);
        EXPECT_EQ(transport.continueGuardEndMs(), duration - marker::kContinueGuardOffsetMs);
        EXPECT_NEAR(s.provider.progress().guardPercent(), marker::guardPercent(duration), 1e-9);

        s.provider.toggleMetronomeMuted();
        s.provider.startOrContinue();
        const quint64 voice = transport.currentHandle();
        const qint64 origin = *s.backend.originFrame(voice);
        s.scheduler.advance(3300);
        // Every click on its beat as heard, to the frame.
        const std::vector<qint64> clicks = s.clicksAfter(origin);
        ASSERT_GE(clicks.size(), 3u);
        for (size_t k = 0; k < clicks.size(); ++k)
            EXPECT_EQ(clicks[k], origin + std::llround(double(k) * 1000.0 / factor * 48.0)) << "beat " << k;

        // A live change lands on a beat heard, and the new recording's beat falls on it.
        QSignalSpy changes(&s.provider, &PlaylistProvider::tempoChanged);
        s.provider.setUserTempo(c.changeTo, "a");
        s.scheduler.advance(0);
        const SimulatedBackend::Start taking = s.backend.starts.back();
        ASSERT_GT(taking.fadeFrames, 0);
        const double newFactor = c.changeTo / 60.0 * ratio;
        const qint64 beatFrame = taking.frame + TempoHandOver::kCrossfadeFrames / 2;
        const double beat = double(beatFrame - origin) / 48.0 * factor / 1000.0;
        EXPECT_NEAR(beat, std::round(beat), 1.0 / 48.0 * factor / 1000.0 + 1e-9);
        const double newBeat = double(taking.frame - taking.position) + std::round(beat) * 1000.0 / newFactor * 48.0;
        EXPECT_LE(std::abs(newBeat - double(beatFrame)), 1.0);
        s.scheduler.advanceTo(beatFrame / 48 + 20);
        ASSERT_EQ(changes.size(), 1);
        EXPECT_EQ(changes[0][3].toLongLong(), beatFrame);
        EXPECT_EQ(s.provider.transport().duration().count(), std::llround(double(30000 * 60 / c.changeTo) / ratio));

        // The continue comes at the marker as heard in the new recording: within the whole
        // milliseconds of the marker and the position its timer is armed from.
        const qint64 newOrigin = taking.frame - taking.position;
        s.scheduler.advanceTo(newOrigin / 48 + qint64(25000.0 / newFactor) + 50);
        ASSERT_EQ(s.startsOf("b").size(), 1u);
        EXPECT_NEAR(double(s.startsOf("b").front()), double(newOrigin) + 25000.0 / newFactor * 48.0, 2 * 48.0);
    }
}

TEST(Tuning, ATuningChosenWhileASectionPlaysWaitsForTheStop)
{
    TunedSession s;
    QSignalSpy notices(&s.provider, &PlaylistProvider::performerNotice);
    s.provider.startOrContinue();
    s.scheduler.advance(1000);
    s.provider.setTuning(Tuning { 442 });
    EXPECT_EQ(s.provider.tuning().hz, 440);
    EXPECT_EQ(s.provider.pendingTuning(), Tuning { 442 });
    EXPECT_EQ(s.backend.ratioNumerator, 1);
    EXPECT_EQ(s.provider.transport().duration().count(), 30000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), "A = 442 Hz from the next start");
    // Asked again, the same wait is not told twice.
    s.provider.setTuning(Tuning { 442 });
    EXPECT_EQ(notices.size(), 1);

    s.provider.stop();
    s.scheduler.advance(0);
    EXPECT_EQ(s.provider.tuning().hz, 442);
    EXPECT_EQ(s.provider.pendingTuning(), std::nullopt);
    EXPECT_EQ(s.backend.ratioNumerator, 442);
    EXPECT_EQ(s.provider.transport().duration().count(), std::llround(30000.0 * 440.0 / 442.0));

    // Back to the tuning in force while playing: nothing waits any more.
    s.provider.startOrContinue();
    s.provider.setTuning(Tuning { 440 });
    s.provider.setTuning(Tuning { 442 });
    EXPECT_EQ(s.provider.pendingTuning(), std::nullopt);
}
