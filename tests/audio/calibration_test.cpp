// The loopback calibration on the manual device's simulated round trip: the delay is found to
// the frame over a table of delays, with noise and with a lower level, and a path that gives
// nothing back, clips or drowns the signal is reported as such instead of measured.
#include "audio_fixtures.h"

#include "audio/loopback_calibration.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace quorvel::audio::test {
namespace {

// Runs one calibration on a fresh engine, so no case inherits state from another. The simulated
// input is set before the task is created, since a calibration without an input is refused. The
// manual device moves only when rendered, so the stepping callback drives it 4096 frames (16
// blocks) at a time.
Result<LoopbackResult> calibrateOn(const SimulatedInput& input)
{
    ManualEngine manual;
    manual.device->setSimulatedInput(input);
    return runStepping(runLoopbackCalibration(*manual.engine), [&] { manual.device->render(kBlock * 16); });
}

TEST(LoopbackCalibration, FindsTheRoundTripToTheFrame)
{
    struct Path {
        const char* name;
        double levelDb;
        std::optional<double> noiseDbfs;
    };
    const Path paths[] = { { "plain", 0.0, std::nullopt }, { "noise at -30 dBFS", 0.0, -30.0 }, { "20 dB lower", -20.0, std::nullopt } };
    // The delays cover no delay, part of a block, exactly one block, one frame short of four
    // blocks, and 4800 frames, which is longer than one 4096-frame render step.
    for (const qint64 delay : { 0, 37, 256, 1023, 4800 }) {
        for (const Path& path : paths) {
            SCOPED_TRACE(testing::Message() << delay << " frames, " << path.name);
            const Result<LoopbackResult> result = calibrateOn({ delay, path.levelDb, path.noiseDbfs });
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
            const latency::Measurement& measured = result->measurement;
            ASSERT_TRUE(measured.delayFrames.has_value()) << measured.reason.toStdString();
            EXPECT_EQ(*measured.delayFrames, delay);
            // Each of the three repeats has to hit the exact frame, so one stray repeat fails even
            // when the overall delay is right.
            EXPECT_EQ(measured.repeats, QList<qint64>({ delay, delay, delay }));
            EXPECT_NEAR(measured.gainDb, path.levelDb, 0.5);
            std::printf("{\"name\": \"calibration_error_frames\", \"delay\": %lld, \"path\": \"%s\", \"value\": %lld, "
                        "\"peak_to_noise_db\": %.1f}\n",
                        (long long)delay, path.name, (long long)(*measured.delayFrames - delay), measured.peakToNoiseDb);
        }
    }
}

TEST(LoopbackCalibration, SaysWhyWhenItCannotMeasure)
{
    struct Case {
        const char* name;
        SimulatedInput input;
        latency::Failure failure;
    };
    // Gains are relative to what was played: +9 dB is about 2.8 times the amplitude.
    const Case cases[] = {
        { "nothing comes back", { 480, -90.0, std::nullopt }, latency::Failure::NoSignal },
        { "the input clips", { 480, 9.0, std::nullopt }, latency::Failure::Clipped },
        { "noise drowns the signal", { 480, -40.0, -12.0 }, latency::Failure::TooNoisy },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<LoopbackResult> result = calibrateOn(c.input);
        // A failed measurement is still an ok result carrying a failure and a reason; an error
        // means the calibration could not run.
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        // The message is evaluated only when the expectation fails, which is when the optional
        // holds a value.
        EXPECT_FALSE(result->measurement.delayFrames.has_value()) << *result->measurement.delayFrames;
        EXPECT_EQ(result->measurement.failure, c.failure) << result->measurement.reason.toStdString();
        EXPECT_FALSE(result->measurement.reason.isEmpty());
    }
}

TEST(LoopbackCalibration, NeedsAnInput)
{
    ManualEngine manual;
    // Nothing renders here, so the refusal has to come without any frames passing.
    const Result<LoopbackResult> result = runToCompletion(runLoopbackCalibration(*manual.engine));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().contains("no audio input")) << result.error().toStdString();
}

} // namespace
} // namespace quorvel::audio::test
