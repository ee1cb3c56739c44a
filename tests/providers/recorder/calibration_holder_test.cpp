// The audio setup holder: the tap-along offset from the taps against their clicks (a table of
// tappers), its use by the recorder where no loopback was measured, and the round trips kept per
// output, input, buffer size and rate.
#include "recorder_fixture.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

TEST(TapAlong, TheMedianOfTheTapsAfterTheirClicks)
{
    const int rate = 48000;
    QList<qint64> clicks;
    for (int i = 0; i < tap_along::kClicks; ++i)
        clicks.append(10000 + qint64(i) * 28800);
    // Taps of the clicks after the count-in, each `offset` late plus a wobble.
    auto tapsOf = [&](qint64 offset, int count, qint64 wobble) {
        QList<qint64> taps;
        for (int i = tap_along::kCountIn; i < tap_along::kCountIn + count; ++i)
            taps.append(clicks[i] + offset + (i % 2 == 0 ? wobble : -wobble));
        return taps;
    };
    struct Case {
        const char* name;
        QList<qint64> taps;
        std::optional<qint64> offset;
    };
    QList<qint64> withStray = tapsOf(2400, 18, 48);
    withStray.append(clicks[10] + 14000); // a stray tap half a beat off
    withStray.append(clicks[1] + 2400);   // during the count-in
    const Case cases[] = {
        { "steady", tapsOf(2400, 20, 0), 2400 },
        { "wobbling by 1 ms", tapsOf(2400, 20, 48), 2400 },
        { "early", tapsOf(-960, 16, 0), -960 },
        { "stray and count-in taps are left out", withStray, 2400 },
        { "too few", tapsOf(2400, 15, 0), std::nullopt },
        { "too uneven", tapsOf(2400, 20, 2400), std::nullopt },
        { "none", {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tap_along::Outcome outcome = tap_along::compute(clicks, c.taps, rate);
        EXPECT_EQ(outcome.offsetFrames, c.offset) << outcome.reason.toStdString();
        EXPECT_FALSE(outcome.reason.isEmpty());
    }
}

TEST(TapAlong, TheHolderStoresTheOffsetAndTheRecorderUsesIt)
{
    RecorderSession s(480);
    s.start({ { "a", 1000 } });
    EXPECT_EQ(s.setup->recordingLatency().source, "reported");
    ASSERT_TRUE(s.inVirtualTime(s.setup->startTapAlong()).ok());
    ASSERT_TRUE(s.setup->isTapping());
    // The performer taps 30 ms after each click from the fifth on.
    const qint64 first = s.engine->frameClock() + qint64(tap_along::kIntervalMs) * kRecorderRate / 1000;
    for (int i = tap_along::kCountIn; i < tap_along::kClicks; ++i) {
        const qint64 tapFrame = first + qint64(i) * tap_along::kIntervalMs * kRecorderRate / 1000 + 30 * kRecorderRate / 1000;
        s.scheduler.advance((tapFrame - s.engine->frameClock()) * 1000 / kRecorderRate);
        s.setup->tap();
    }
    s.scheduler.advance(2 * tap_along::kIntervalMs);
    EXPECT_FALSE(s.setup->isTapping());
    ASSERT_TRUE(s.setup->tapAlongOffsetMs().has_value()) << s.setup->calibrationText().toStdString();
    EXPECT_NEAR(*s.setup->tapAlongOffsetMs(), 30.0, 16.0);
    EXPECT_EQ(s.setup->recordingLatency().source, "tap-along");
}

TEST(LatencyTable, OneRoundTripPerPathAndRate)
{
    QTemporaryDir folder;
    PreferenceStore preferences(folder.path() + "/preferences.ini");
    LatencyTable table(preferences);
    const QDateTime when = QDateTime::currentDateTime();
    table.store({ LatencyMethod::Loopback, "card", "mic", 256, 48000, 960, when });
    table.store({ LatencyMethod::Loopback, "card", "mic", 256, 48000, 1000, when });
    table.store({ LatencyMethod::Loopback, "card", "mic", 512, 48000, 1500, when });
    EXPECT_EQ(table.all().size(), 2);
    struct Case {
        LatencyPath path;
        qint64 frames;
        const char* source;
    };
    const Case cases[] = {
        { { "card", "mic", 256, 48000 }, 1000, "loopback" },
        { { "card", "mic", 512, 48000 }, 1500, "loopback" },
        // Another rate: the same time.
        { { "card", "mic", 256, 44100 }, 919, "loopback" },
        { { "card", "line", 256, 48000 }, 300, "reported" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.input.toStdString() + " " + std::to_string(c.path.bufferFrames));
        const LatencyEstimate estimate = table.estimate(c.path, 200, 100);
        EXPECT_EQ(estimate.frames, c.frames);
        EXPECT_EQ(estimate.source, c.source);
    }
    // A hand-edited value that is not a list leaves the table empty, not broken.
    preferences.setText(PreferenceKeys::latencyCalibrations, "{\"no\": 1}");
    EXPECT_TRUE(table.all().isEmpty());
}
