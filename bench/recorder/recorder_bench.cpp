// Measures what recording a take costs above playing, and prints one JSON object per line. The
// engine plays two minutes of audio (two voices) on a manual device as fast as it can, once
// alone and once while a capture records the simulated input into a FLAC take, and the CPU time
// of the whole process (the encoder included) per second of audio is compared: the difference
// is the share of one core that recording takes while it runs in real time.
#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "audio/take_file.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quorvel::audio;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;
constexpr qint64 kSeconds = 120;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds per second of audio, playing and (when `record`) recording.
double cpuPerAudioSecond(bool record, const QString& folder)
{
    auto manual = std::make_unique<ManualDevice>();
    ManualDevice* device = manual.get();
    device->setSimulatedInput(SimulatedInput { 480, -6.0, -60.0 });
    AudioEngine engine(std::move(manual));
    (void)engine.init({ kRate, kBlock });
    std::vector<float> tone(size_t(kRate) * kSeconds * 2);
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = float(0.2 * std::sin(2 * M_PI * 220.0 * double(i) / kRate));
    const auto a = engine.loadPcm(tone, kRate);
    const auto b = engine.loadPcm(tone, kRate);
    const VoiceHandle first = engine.play(*a, 0.5f);
    engine.play(*b, 0.5f);
    if (record) {
        auto file = createWritableFile(folder + "/take.flac");
        auto writer = FlacTakeWriter::open(std::move(file.value()), kRate, 1);
        CaptureRequest request;
        request.alignedTo = first;
        request.latencyFrames = 480;
        request.maxFrames = kRate * kSeconds;
        request.sink = std::move(writer.value());
        engine.startCapture(std::move(request));
    }
    std::vector<float> out(size_t(kBlock) * 16 * 2);
    const double before = processCpuSeconds();
    for (qint64 done = 0; done < kRate * kSeconds; done += kBlock * 16)
        device->render(std::span<float>(out));
    const double spent = processCpuSeconds() - before;
    QCoreApplication::processEvents();
    return spent / double(kSeconds);
}

void report(const char* name, double value, const char* unit)
{
    std::printf("{\"name\": \"%s\", \"value\": %.4g, \"unit\": \"%s\"}\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // The best of three of each, so that a busy moment of the machine does not count.
    double playing = 1e9;
    double recording = 1e9;
    for (int i = 0; i < 3; ++i) {
        playing = std::min(playing, cpuPerAudioSecond(false, folder.path()));
        recording = std::min(recording, cpuPerAudioSecond(true, folder.path()));
    }
    report("playing_cpu_percent_of_a_core", playing * 100.0, "%");
    report("playing_and_recording_cpu_percent_of_a_core", recording * 100.0, "%");
    report("recording_cost_percent_of_a_core", (recording - playing) * 100.0, "%");
    return 0;
}
