// Figures for MIDI pedals:
// - midi_to_ui_median_us, midi_to_ui_p95_us: from a message handed to the port's listener on
//   the device's thread (where RtMidi calls it) to the press delivered on the UI thread: read,
//   threshold, the post to the UI thread's event queue, the wake of an idle UI thread, the
//   debounce (30 ms, the default) and the signal. Each message is a note-on of another note, so
//   that every press comes after a quiet spell of its control, as a pedal's does; the UI thread
//   waits in its event loop between messages, as it does between pedal presses.
// Prints one JSON line per figure, in microseconds.
#include "platform/midi_pedals.h"
#include "platform/qt_scheduler.h"
#include "platform/scripted_midi_backend.h"

#include "pedal_device.h"

#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace quorvel;

void midi_to_ui(benchmark::State& state)
{
    QtScheduler scheduler;
    auto scripted = std::make_unique<ScriptedMidiBackend>();
    ScriptedMidiBackend& backend = *scripted;
    backend.addPort(QStringLiteral("Pedal"));
    MidiPedals pedals(std::move(scripted), scheduler, MidiPedals::Options {});

    bench::PedalDevice device([&backend](int n) {
        const auto note = static_cast<unsigned char>(n % 128);
        backend.send(QStringLiteral("Pedal"), { 0x90, note, 100 });
        backend.send(QStringLiteral("Pedal"), { 0x80, note, 0 });
    });

    std::vector<double> latencies;
    QEventLoop loop;
    double latest = 0;
    QObject::connect(&pedals, &MidiPedals::pedal, &loop, [&](const MidiPedalEdge& edge) {
        if (!edge.pressed)
            return;
        latest = device.sinceSent();
        loop.quit();
    });
    for (auto _ : state) {
        device.press();
        loop.exec();
        latencies.push_back(latest);
        state.SetIterationTime(latest / 1e6);
    }

    std::sort(latencies.begin(), latencies.end());
    const auto at = [&latencies](double fraction) { return latencies[std::size_t(fraction * double(latencies.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
}

class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
                continue;
            }
            for (const auto& [name, figure] : { std::pair { "midi_to_ui_median_us", "median_us" }, std::pair { "midi_to_ui_p95_us", "p95_us" } }) {
                const auto counter = run.counters.find(figure);
                if (counter != run.counters.end())
                    std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"us\"}\n", name, double(counter->second));
            }
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(midi_to_ui)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false\nquorvel.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
