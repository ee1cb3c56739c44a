// Figures for the practice screen's keys and pedals:
// - key_to_engine_us: UI-thread time of one key press on the practice screen, from the press
//   reaching the window (the key router, the presenter's bindings and row) to the engine's call
//   returning, the holder's notification included. The key is M, which toggles the metronome in
//   the engine and so runs the whole path on every press.
// - midi_to_action_us: from a MIDI pedal's message handed to its port's listener on the device's
//   thread (where RtMidi calls it) to the action it is bound to running on the UI thread: the
//   read and the threshold, the post to the UI thread's event queue, the wake of an idle UI
//   thread, the debounce, the key router's rule and the presenter's bindings, up to the
//   holder's notification of the metronome toggled. Each press is of another controller (all
//   bound to the metronome), so that it comes after a quiet spell of its control, as a pedal's
//   does; the UI thread waits in its event loop between presses, as it does between pedal
//   presses.
// Prints one JSON line per figure: the median, in microseconds.
#include "actions/practice/practice_presenter.h"
#include "app/application.h"
#include "app/main_window.h"
#include "audio/manual_device.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "platform/scripted_midi_backend.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"

#include "../midi/pedal_device.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace quorvel;

class OfflineReachability final : public Reachability {
public:
    OfflineReachability() { _report(false); }
    QCoro::Task<bool> isReachable() override { co_return false; }
};

// The program with a playlist of one section (nothing is loaded for it), shown on the practice
// screen, which then shows its player and owns the keys and pedals.
std::unique_ptr<Application> practiceApp(const QTemporaryDir& documents, std::unique_ptr<MidiBackend> midi = nullptr)
{
    Settings settings;
    settings.documentsDir = documents.path();
    auto app = std::make_unique<Application>(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::make_unique<OfflineReachability>(),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
        .audioDevice = std::make_unique<audio::ManualDevice>(),
        .folderPicker = nullptr,
        .fileManager = nullptr,
        .midiBackend = std::move(midi),
    });
    PlaylistProvider& engine = app->context().playlist;
    Section section;
    section.key = QStringLiteral("bench-section");
    section.name = QStringLiteral("Bench");
    section.movementKey = QStringLiteral("bench-movement");
    section.scoreId = QStringLiteral("bench-score");
    section.defaultTempo = 60;
    section.tempoRange = { 60 };
    Movement movement;
    movement.key = section.movementKey;
    movement.index = 1;
    movement.title = QStringLiteral("Bench");
    movement.score.ref = section.scoreId;
    movement.setupSections = { section };
    Score score;
    score.id = section.scoreId;
    score.setupMovements = { movement };
    engine.addMovement(score, movement);
    engine.buildPlaylist(score);
    app->context().navigation.setNavigationIndex(NavigationProvider::practice);
    QCoreApplication::processEvents();
    return app;
}

void key_to_engine_us(benchmark::State& state)
{
    QTemporaryDir documents;
    const std::unique_ptr<Application> bench = practiceApp(documents);
    Application& app = *bench;
    PlaylistProvider& engine = app.context().playlist;
    QWidget* target = &app.window();
    for (auto _ : state) {
        const bool muted = engine.metronome().isMuted();
        QElapsedTimer clock;
        clock.start();
        QTest::keyPress(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_M);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_M);
        if (engine.metronome().isMuted() == muted) {
            state.SkipWithError("the key did not reach the engine");
            break;
        }
    }
}

void midi_to_action_us(benchmark::State& state)
{
    constexpr int controllers = 120;
    QTemporaryDir documents;
    auto scripted = std::make_unique<ScriptedMidiBackend>();
    ScriptedMidiBackend& ports = *scripted;
    ports.addPort(QStringLiteral("Pedal"));
    const std::unique_ptr<Application> app = practiceApp(documents, std::move(scripted));
    PracticePresenter& practice = app->context().practice;
    InputBindings bindings = practice.bindings();
    for (int controller = 0; controller < controllers; ++controller)
        bindings.bind(QStringLiteral("ToggleMetronomeIntent"),
                      InputBinding::midi({ MidiControl::Kind::controlChange, 1, controller }));
    practice.setBindings(bindings);
    PlaylistProvider& engine = app->context().playlist;

    bench::PedalDevice device([&ports](int n) {
        const auto controller = static_cast<unsigned char>(n % controllers);
        ports.send(QStringLiteral("Pedal"), { 0xB0, controller, 127 });
        ports.send(QStringLiteral("Pedal"), { 0xB0, controller, 0 });
    });

    QEventLoop loop;
    double latest = 0;
    std::vector<double> latencies;
    bool muted = engine.metronome().isMuted();
    QObject::connect(&engine, &PlaylistProvider::changed, &loop, [&] {
        if (engine.metronome().isMuted() == muted)
            return;
        muted = engine.metronome().isMuted();
        latest = device.sinceSent();
        loop.quit();
    });
    for (auto _ : state) {
        device.press();
        loop.exec();
        state.SetIterationTime(latest / 1e6);
        latencies.push_back(latest);
    }
    // The median of the messages themselves, not of the repetition's mean.
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
}

// Prints the median as {"name", "value", "unit"} in microseconds.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
                continue;
            }
            if (run.aggregate_name != "median")
                continue;
            const auto median = run.counters.find("median_us");
            const double us = median != run.counters.end()
                ? double(median->second)
                : run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"us\"}\n", run.run_name.function_name.c_str(), us);
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(key_to_engine_us)->UseManualTime()->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(midi_to_action_us)->UseManualTime()->Iterations(300)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false\nquorvel.*.debug=false"));
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
