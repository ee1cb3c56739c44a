// quorvel-tool calibrate --simulate measures the manual device's simulated round trip and prints
// one JSON line with the delay; where it cannot measure, the line and standard error say why and
// the exit code is 1.
#include <QProcess>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// What one run of the tool left behind; line is an object only if standard output held a single
// JSON object.
struct Calibration {
    int exitCode = -1;
    nlohmann::json line;
    QByteArray err;
};

// Runs the tool to its end and collects its results. A nonzero exit code is no failure here, so
// callers can also test refusals.
Calibration calibrate(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"), QStringList { "calibrate" } + args);
    EXPECT_TRUE(process.waitForFinished(60000));
    Calibration run { process.exitCode(), nullptr, process.readAllStandardError() };
    const QByteArray out = process.readAllStandardOutput().trimmed();
    // After trimming, an inner line break means more than one line, and line stays null. With
    // exceptions off, malformed JSON gives a discarded value; is_object() rejects both.
    if (!out.isEmpty() && !out.contains('\n'))
        run.line = nlohmann::json::parse(out.toStdString(), nullptr, false);
    return run;
}

TEST(CalibrateTool, PrintsTheSimulatedRoundTripOrWhyThereIsNone)
{
    struct Case {
        QStringList args;
        int exitCode;
        nlohmann::json delay;
        const char* failure;
    };
    // The delay must come back exactly: 4800 simulated frames give delay_frames 4800. At level -90
    // the 480 frames are not found, so the delay is null.
    const Case cases[] = {
        { { "--simulate", "37", "--noise", "-30" }, 0, 37, nullptr },
        { { "--simulate", "4800", "--level", "-20", "--buffer", "1024" }, 0, 4800, nullptr },
        { { "--simulate", "480", "--level", "-90" }, 1, nullptr, "no_signal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Calibration run = calibrate(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // Stops the test here, because the lookups by key below need an object.
        ASSERT_TRUE(run.line.is_object()) << run.err.toStdString();
        EXPECT_EQ(run.line["delay_frames"], c.delay);
        if (c.failure) {
            EXPECT_EQ(run.line["failure"], c.failure);
            EXPECT_TRUE(run.err.contains("cannot measure")) << run.err.toStdString();
        } else {
            EXPECT_EQ(run.line["repeats"].size(), 3u);
        }
    }
}

TEST(CalibrateTool, RefusesArgumentsItDoesNotKnow)
{
    // A delay that is no number, --noise without --simulate, and an unknown option: all exit with
    // 2, apart from the 1 of a failed measurement.
    for (const QStringList& args : { QStringList { "--simulate", "many" }, QStringList { "--noise", "-30" }, QStringList { "--loud" } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(calibrate(args).exitCode, 2);
    }
}

} // namespace
