// quorvel-tool calibrate [--simulate FRAMES [--noise DBFS] [--level DB]] [--output NAME]
// [--input NAME] [--buffer N] [--list]: measures the round trip from the output back to the
// input with the program's loopback calibration, and prints one JSON line: the delay in frames
// and milliseconds, the three repeats, how far the signal stood above the noise, and what the
// devices report for comparison. Exit code 1, with the reason in the line and on standard
// error, when it cannot measure.
//
// With --simulate the round trip is the manual device's simulated input: the output comes back
// FRAMES frames later, changed by DB decibels and with white noise at DBFS, all in virtual time.
// Without it the real devices are used (the defaults, or those named), and the signal is heard.
// --settle MS waits that long after the devices open before the test signal plays (a JACK
// connection to be made, an interface to wake). --list prints the devices PortAudio reports,
// one JSON line each, and measures nothing.
#include "commands.h"

#include "audio/audio_engine.h"
#include "audio/loopback_calibration.h"
#include "audio/manual_device.h"
#include "audio/portaudio_device.h"
#include "platform/run_to_completion.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel::tool {

namespace {

constexpr const char* kUsage =
    "calibrate [--simulate FRAMES [--noise DBFS] [--level DB]] [--output NAME] [--input NAME] [--buffer N] [--settle MS] [--list]";
constexpr int kCalibrationRate = 48000;

int listDevices(QTextStream& out, QTextStream& err)
{
    const auto devices = audio::PortAudioDevice::listDevices();
    if (!devices) {
        err << devices.error() << "\n";
        return 1;
    }
    for (const audio::AudioDeviceInfo& device : *devices) {
        nlohmann::ordered_json line { { "name", device.name.toStdString() },
                                      { "inputs", device.inputChannels },
                                      { "outputs", device.outputChannels },
                                      { "default_input", device.isDefaultInput },
                                      { "default_output", device.isDefaultOutput },
                                      { "low_input_latency_ms", device.lowInputLatency * 1000.0 },
                                      { "low_output_latency_ms", device.lowOutputLatency * 1000.0 },
                                      { "default_rate", device.defaultSampleRate } };
        out << QString::fromStdString(line.dump()) << "\n";
    }
    return 0;
}

} // namespace

int calibrate(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    std::optional<qint64> simulate;
    std::optional<double> noise;
    double level = 0.0;
    audio::DeviceChoice choice;
    bool list = false;
    int settleMs = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == "--simulate" && hasValue) {
            simulate = args[++i].toLongLong(&ok);
            ok = ok && *simulate >= 0;
        } else if (arg == "--noise" && hasValue) {
            noise = args[++i].toDouble(&ok);
        } else if (arg == "--level" && hasValue) {
            level = args[++i].toDouble(&ok);
        } else if (arg == "--buffer" && hasValue) {
            choice.bufferFrames = args[++i].toInt(&ok);
            ok = ok && choice.bufferFrames >= 16 && choice.bufferFrames <= 8192;
        } else if (arg == "--output" && hasValue) {
            choice.output = args[++i];
        } else if (arg == "--input" && hasValue) {
            choice.input = args[++i];
        } else if (arg == "--settle" && hasValue) {
            settleMs = args[++i].toInt(&ok);
            ok = ok && settleMs >= 0;
        } else if (arg == "--list") {
            list = true;
        } else {
            return usageError(kUsage, QStringLiteral("unknown argument %1").arg(arg));
        }
        if (!ok)
            return usageError(kUsage, QStringLiteral("%1 takes a number").arg(arg));
    }
    if (list)
        return listDevices(out, err);
    if (!simulate && (noise || level != 0.0))
        return usageError(kUsage, QStringLiteral("--noise and --level belong to --simulate"));

    audio::ManualDevice* manual = nullptr;
    std::unique_ptr<audio::AudioEngine> engine;
    if (simulate) {
        auto device = std::make_unique<audio::ManualDevice>();
        manual = device.get();
        manual->setSimulatedInput(audio::SimulatedInput { *simulate, level, noise });
        engine = std::make_unique<audio::AudioEngine>(std::move(device));
    } else {
        engine = std::make_unique<audio::AudioEngine>();
        engine->setDeviceChoice(choice);
    }
    if (const Result<void> started = engine->init({ kCalibrationRate, choice.bufferFrames }); !started) {
        err << started.error() << "\n";
        return 1;
    }
    if (!simulate && !engine->deviceNotice().isEmpty())
        err << engine->deviceNotice() << "\n";
    if (!simulate && settleMs > 0) {
        QEventLoop settle;
        QTimer::singleShot(settleMs, &settle, &QEventLoop::quit);
        settle.exec();
    }

    const Result<audio::LoopbackResult> result = manual
        ? runStepping(audio::runLoopbackCalibration(*engine), [&] { manual->render(choice.bufferFrames * 16); })
        : runToCompletion(audio::runLoopbackCalibration(*engine));
    if (!result) {
        nlohmann::ordered_json line { { "delay_frames", nullptr }, { "failure", "no_input" }, { "reason", result.error().toStdString() } };
        out << QString::fromStdString(line.dump()) << "\n";
        err << result.error() << "\n";
        return 1;
    }
    const audio::latency::Measurement& measured = result->measurement;
    nlohmann::ordered_json line;
    line["delay_frames"] = measured.delayFrames ? nlohmann::ordered_json(*measured.delayFrames) : nlohmann::ordered_json(nullptr);
    line["delay_ms"] = measured.delayFrames ? nlohmann::ordered_json(double(*measured.delayFrames) * 1000.0 / result->sampleRate)
                                            : nlohmann::ordered_json(nullptr);
    line["failure"] = measured.delayFrames ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(audio::latency::failureCode(measured.failure).toStdString());
    line["reason"] = measured.reason.toStdString();
    line["repeats"] = std::vector<qint64>(measured.repeats.begin(), measured.repeats.end());
    line["peak_to_noise_db"] = measured.peakToNoiseDb;
    line["gain_db"] = measured.gainDb;
    line["sample_rate"] = result->sampleRate;
    line["buffer_frames"] = result->bufferFrames;
    line["output"] = result->output.toStdString();
    line["input"] = result->input.toStdString();
    line["reported_frames"] = result->reportedFrames;
    out << QString::fromStdString(line.dump()) << "\n";
    if (!measured.delayFrames) {
        err << "cannot measure: " << measured.reason << "\n";
        return 1;
    }
    return 0;
}

} // namespace quorvel::tool
