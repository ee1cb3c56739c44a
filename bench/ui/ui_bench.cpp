// Figures for the library screen a person waits on:
// - library_view_ready_ms: from the start of the program (a fresh documents folder, online, on
//   the demo catalogue served by the local content service) to the library view fully on
//   screen, its 200 ms cross-fade included;
// - search_update_ms: one keystroke in the search bar of a 500-score library, from the key to
//   the suggestions painted (the grid of 500 cards is on the screen behind them).
// Prints one JSON line per figure: the median.
#include "app/application.h"
#include "app/main_window.h"
#include "components/cross_fade.h"
#include "components/library/library_search.h"
#include "components/library/library_view.h"
#include "components/library/search_field.h"
#include "local_content_service.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "providers/library_index.h"
#include "providers/library_provider.h"
#include "screens/library_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quorvel;

class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool online) { _report(online); }
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
};

std::unique_ptr<tool::LocalContentService> service;
Settings serviceSettings;

std::unique_ptr<Application> startProgram(const Settings& base, const QString& documents, bool online)
{
    Settings settings = base;
    settings.documentsDir = documents;
    auto app = std::make_unique<Application>(settings, Application::Options {
        .preferencesFile = documents + QStringLiteral("/preferences.ini"),
        .reachability = std::make_unique<FixedReachability>(online),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
    });
    return app;
}

void spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void library_view_ready_ms(benchmark::State& state)
{
    if (!service) {
        state.SkipWithError("no content service");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir documents;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<Application> app = startProgram(serviceSettings, documents.path(), true);
        auto* screen = app->window().findChild<LibraryScreen*>();
        spinUntil([&] { return screen->isShowingLibrary() && !screen->crossFade()->isFading(); });
        app->window().repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (app->context().library.library().isEmpty())
            state.SkipWithError("the demo library came back empty");
    }
}

QList<LibraryItem> libraryItems(int count)
{
    QList<LibraryItem> items;
    const QStringList words { "Concerto", "Sonata", "Rhapsody", "Romance", "Fantasia", "Suite", "Variations" };
    for (int i = 0; i < count; ++i) {
        LibraryItem item;
        item.id = QStringLiteral("score-%1").arg(i);
        item.shortTitle = words.at(i % words.size()) + QStringLiteral(" No. %1").arg(i / words.size() + 1);
        item.composer = QStringLiteral("Composer %1").arg(QChar('A' + i % 26)) + QString::number(i % 60);
        item.complete = (i * 37) % 101;
        item.updatedAt = QDateTime(QDate(2026, 1, 1).addDays(i), QTime(10, 0), Qt::UTC);
        items.append(item);
    }
    return items;
}

void search_update_ms(benchmark::State& state)
{
    QTemporaryDir documents;
    // Offline and without a service: the library is put into the holder directly.
    std::unique_ptr<Application> app = startProgram(Settings {}, documents.path(), false);
    app->window().resize(1440, 900);
    LibraryProvider& library = app->context().library;
    spinUntil([&] { return !library.isLoading(); });
    const QList<LibraryItem> items = libraryItems(500);
    library.setLibrary(items);
    library.setIndexedLibrary(libraryIndex(items));
    auto* screen = app->window().findChild<LibraryScreen*>();
    screen->crossFade()->finish();
    SearchField* field = screen->libraryView()->search()->field();
    field->setFocus();
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();

    // Types "con", then takes it back, one key at a time: the first letter matches most of the
    // library, the later ones narrow it.
    const Qt::Key keys[] = { Qt::Key_C, Qt::Key_O, Qt::Key_N, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace };
    size_t next = 0;
    for (auto _ : state) {
        const Qt::Key key = keys[next++ % std::size(keys)];
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(field, key);
        // The repaint the keystroke asked for.
        QCoreApplication::processEvents();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}

// Prints the median of every benchmark as {"name", "value", "unit"} in milliseconds.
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
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"ms\"}\n", run.run_name.function_name.c_str(), ms);
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(library_view_ready_ms)->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(search_update_ms)->UseManualTime()->Iterations(60)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false"));
    QTextStream err(stderr);
    service = tool::startDemoService(QString(), QStringLiteral("bench-data/demo"), serviceSettings, err);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    service.reset();
    return 0;
}
