// Figure for the practice screen's keys:
// - key_to_engine_us: UI-thread time of one key press on the practice screen, from the press
//   reaching the window (the key router, the presenter's key map and row) to the engine's call
//   returning, the holder's notification included. The key is M, which toggles the metronome in
//   the engine and so runs the whole path on every press.
// Prints one JSON line: the median, in microseconds.
#include "app/application.h"
#include "app/main_window.h"
#include "audio/manual_device.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quorvel;

class OfflineReachability final : public Reachability {
public:
    OfflineReachability() { _report(false); }
    QCoro::Task<bool> isReachable() override { co_return false; }
};

void key_to_engine_us(benchmark::State& state)
{
    QTemporaryDir documents;
    Settings settings;
    settings.documentsDir = documents.path();
    Application app(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::make_unique<OfflineReachability>(),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
        .audioDevice = std::make_unique<audio::ManualDevice>(),
    });
    // A playlist of one section (nothing is loaded for it), so that the practice screen shows its
    // player and owns the keys.
    PlaylistProvider& engine = app.context().playlist;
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
    app.context().navigation.setNavigationIndex(NavigationProvider::practice);
    QCoreApplication::processEvents();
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
            const double us = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
            std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"us\"}\n", run.run_name.function_name.c_str(), us);
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(key_to_engine_us)->UseManualTime()->Iterations(500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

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
