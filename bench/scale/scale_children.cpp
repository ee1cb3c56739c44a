#include "scale_children.h"

#include "scale_catalogue.h"
#include "scale_process.h"

#include "../event_loop.h"

#include "actions/leave_practice.h"
#include "actions/open_score.h"
#include "actions/start_session.h"
#include "app/application.h"
#include "app/main_window.h"
#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "audio/null_device.h"
#include "components/cross_fade.h"
#include "components/library/library_search.h"
#include "components/library/library_view.h"
#include "components/library/search_field.h"
#include "controllers/persistent_data_controller.h"
#include "local_content_service.h"
#include "platform/background_work.h"
#include "platform/http_reachability.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "platform/virtual_scheduler.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/section_sources.h"
#include "providers/playlist/stem_mixer.h"
#include "providers/playlist/transport.h"
#include "providers/score_provider.h"
#include "screens/library_screen.h"
#include "services/sanity_service.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

namespace quorvel::bench {

namespace {

// Times the events the UI thread handles at the top of the loop the measurement spins; the
// events they send on count in theirs.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Threads with event loops of their own (the network's) pass here too; only the
        // window's thread is measured, and only it touches the counters.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (_depth++ != _timedDepth || !_timing) {
            const bool done = QApplication::notify(receiver, event);
            --_depth;
            return done;
        }
        // Named before the event is handled: a deferred delete frees its receiver.
        const char* className = receiver->metaObject()->className();
        const int type = event->type();
        QElapsedTimer clock;
        clock.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = clock.nsecsElapsed();
        _worstNs = std::max(_worstNs, ns);
        if (_verbose && ns > 3000000)
            std::fprintf(stderr, "%.1f ms: event %d to %s\n", ns / 1e6, type, className);
        --_depth;
        return done;
    }

    // With QUORVEL_BENCH_PERF_CTL=<fifo>, perf (started with --control=fifo:<fifo> -D -1)
    // records only while the figures are timed.
    void startTiming()
    {
        _timedDepth = _depth;
        _worstNs = 0;
        _timing = true;
        _tellPerf("enable\n");
    }
    // The longest handler since startTiming, in milliseconds.
    double stopTiming()
    {
        _timing = false;
        _tellPerf("disable\n");
        return _worstNs / 1e6;
    }

private:
    static void _tellPerf(const char* command)
    {
        if (const QString fifo = qEnvironmentVariable("QUORVEL_BENCH_PERF_CTL"); !fifo.isEmpty()) {
            QFile control(fifo);
            if (control.open(QIODevice::WriteOnly | QIODevice::Append))
                control.write(command);
        }
    }

    int _depth = 0;
    int _timedDepth = 0;
    bool _timing = false;
    // With QUORVEL_BENCH_VERBOSE, every handler over 3 ms is named.
    const bool _verbose = qEnvironmentVariableIsSet("QUORVEL_BENCH_VERBOSE");
    qint64 _worstNs = 0;
};

TimedApplication& timedApp() { return *static_cast<TimedApplication*>(QCoreApplication::instance()); }

class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool online) { _report(online); }
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
};

template <typename T>
T runOnLoop(QCoro::Task<T> task)
{
    return bench::runOnLoop(std::move(task), 600000);
}

void runOnLoop(QCoro::Task<void> task)
{
    bench::runOnLoop(std::move(task), 600000);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The service's own time for the library query: what the program waits for and cannot change.
double libraryQueryMs(const Settings& settings)
{
    HttpClient http;
    SanityService sanity(http, settings);
    double ms = 0;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = runOnLoop(http.get(sanity.queryUrl(SanityService::libraryQuery)));
        ms = clock.nsecsElapsed() / 1e6;
        if (response.status != 200)
            std::fprintf(stderr, "scale bench: the library query answered %d\n", response.status);
    }
    return ms;
}

// From the start of the program (online, the library on the local service) to the library view
// on screen; then its memory and, for a large library, the search keystrokes.
int libraryChild(int count, Shape shape)
{
    QTextStream err(stderr);
    tool::LocalContentService service;
    if (!service.start(libraryCatalogue(count, shape), err))
        return 1;
    Settings settings;
    service.configure(settings);
    QTemporaryDir documents;
    settings.documentsDir = documents.path();
    QJsonObject result;
    result[QStringLiteral("service_ms")] = libraryQueryMs(settings);
    const Memory before = readMemory();

    QElapsedTimer clock;
    clock.start();
    const qint64 cpuBefore = threadCpuNs();
    timedApp().startTiming();
    Application app(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        // The program's own monitor, which probes the service.
        .reachability = nullptr,
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
    });
    LibraryProvider& library = app.context().library;
    // Ready once the library view is drawn, at the start of the 200 ms cross-fade that brings
    // it in: what follows is the animation, not work.
    auto shown = [&] {
        auto* screen = app.window().findChild<LibraryScreen*>();
        return screen && screen->isShowingLibrary() && !library.isLoading() && library.library().size() == count;
    };
    if (!spinUntil(shown, 120000)) {
        std::fprintf(stderr, "scale bench: the library of %d did not show\n", count);
        return 1;
    }
    app.window().repaint();
    result[QStringLiteral("ready_ms")] = clock.nsecsElapsed() / 1e6;
    result[QStringLiteral("ui_cpu_ms")] = (threadCpuNs() - cpuBefore) / 1e6;
    result[QStringLiteral("worst_handler_ms")] = timedApp().stopTiming();
    spinUntil([&] { return !app.window().findChild<LibraryScreen*>()->crossFade()->isFading(); });
    spinFor(300);
    const Memory after = readMemory();
    addMemory(result, QString(), after);
    result[QStringLiteral("added_private_mb")] = after.privateMb - before.privateMb;

    if (count >= 500) {
        auto* screen = app.window().findChild<LibraryScreen*>();
        SearchField* field = screen->libraryView()->search()->field();
        field->setFocus();
        QTest::mouseClick(field, Qt::LeftButton);
        QCoreApplication::processEvents();
        // "con" typed and taken back, one key at a time: the first letter matches most of the
        // library, the later ones narrow it.
        const Qt::Key keys[] = { Qt::Key_C, Qt::Key_O, Qt::Key_N, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace };
        QList<double> times;
        for (int i = 0; i < 36; ++i) {
            QElapsedTimer key;
            key.start();
            QTest::keyClick(field, keys[i % std::size(keys)]);
            QCoreApplication::processEvents();
            times << key.nsecsElapsed() / 1e6;
        }
        result[QStringLiteral("search_median_ms")] = median(times);
        result[QStringLiteral("search_worst_ms")] = *std::max_element(times.begin(), times.end());
    }
    printResult(result);
    return 0;
}

// Indexing `count` cached scores offline: without the small index (first start, or after it was
// lost) and with it.
int offlineChild(int count)
{
    QTemporaryDir documents;
    writeCachedDocuments(documents.path(), count);
    Settings settings;
    settings.documentsDir = documents.path();
    HttpClient http;
    FixedReachability offline(false);
    PersistentDataController storage(http, settings, offline);
    QJsonObject result;
    for (const char* name : { "without_index_ms", "with_index_ms" }) {
        QElapsedTimer clock;
        clock.start();
        const Result<QList<LibraryItem>> items = runOnLoop(storage.getLocalLibrary());
        result[QLatin1String(name)] = clock.nsecsElapsed() / 1e6;
        if (!items || items->size() != count) {
            std::fprintf(stderr, "scale bench: the local library gave %lld of %d scores\n",
                         items ? qlonglong(items->size()) : -1LL, count);
            return 1;
        }
    }
    printResult(result);
    return 0;
}

// Opens the cached score of `sections` sections offline, puts every movement in the playlist and
// starts the session, twice, timing each start and its longest handler; then plays for a few
// seconds and gives the UI thread's share of a core.
int sessionChild(int sections)
{
    QTemporaryDir documents;
    Settings settings;
    settings.documentsDir = documents.path();
    settings.storageBase = QStringLiteral("http://127.0.0.1:9/storage/v1/object/public/");
    settings.imageCdnBase = QStringLiteral("http://127.0.0.1:9/images/demo/production/");
    if (!writeCachedScore(documents.path(), sections, settings.storageBase, settings.imageCdnBase)) {
        std::fprintf(stderr, "scale bench: cannot write the cached score\n");
        return 1;
    }
    Application app(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::make_unique<FixedReachability>(false),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
        .audioDevice = std::make_unique<audio::NullDevice>(),
    });
    app.window().resize(1440, 900);
    AppContext& context = app.context();
    PlaylistProvider& playlist = context.playlist;
    spinUntil([&] { return !context.library.isLoading() && !context.library.library().isEmpty(); });
    if (context.library.library().isEmpty())
        return 1;
    const LibraryItem item = context.library.library().first();
    const std::optional<Score> score
        = runOnLoop(openScoreFromLibrary({ context.score, context.library, context.navigation }, item, OpenedFrom::grid));
    if (!score)
        return 1;
    spinFor(300);
    QJsonObject result;
    // The ticked movements stay ticked when the practice screen is left: the repeated start
    // starts the same playlist again.
    for (const Movement& movement : score->setupMovements)
        playlist.addMovement(*score, movement);
    for (const char* name : { "first", "repeated" }) {
        timedApp().startTiming();
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = threadCpuNs();
        if (!startSessionFromScore(playlist, context.score, context.navigation))
            return 1;
        spinUntil([&] { return !playlist.isSessionLoading() && !playlist.sources().isLoadingFiles(); });
        result[QLatin1String(name) + QStringLiteral("_ms")] = clock.nsecsElapsed() / 1e6;
        result[QLatin1String(name) + QStringLiteral("_ui_cpu_ms")] = (threadCpuNs() - cpuBefore) / 1e6;
        result[QLatin1String(name) + QStringLiteral("_worst_handler_ms")] = timedApp().stopTiming();
        if (playlist.playlist().sections().size() != sections) {
            std::fprintf(stderr, "scale bench: the playlist holds %lld sections\n", qlonglong(playlist.playlist().sections().size()));
            return 1;
        }
        spinFor(500);
        if (std::strcmp(name, "first") == 0) {
            runOnLoop(playlist.startOrContinue());
            spinFor(500);
            const qint64 cpuBefore = threadCpuNs();
            QElapsedTimer wall;
            wall.start();
            spinFor(4000);
            result[QStringLiteral("playing_ui_cpu_percent")] = 100.0 * double(threadCpuNs() - cpuBefore) / double(wall.nsecsElapsed());
            runOnLoop(navigateBackToScore({ playlist, context.score, context.library, context.navigation }));
            spinFor(500);
        }
    }
    printResult(result);
    runOnLoop(playlist.stop());
    backgroundPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

// `minutes` of scripted practice of the demo concerto with stems, in virtual time: continues
// into the next section now and then, tempo changes, stems off and on, and a new session every
// quarter of an hour. Memory is read every five minutes.
int practiceChild(int minutes)
{
    QTextStream err(stderr);
    Settings settings;
    std::unique_ptr<tool::LocalContentService> service
        = tool::startDemoService(QString(), QStringLiteral("bench-data/demo"), settings, err);
    if (!service)
        return 1;
    QTemporaryDir documents;
    settings.documentsDir = documents.path();
    auto device = std::make_unique<audio::ManualDevice>();
    audio::ManualDevice* manual = device.get();
    auto virtualTime = std::make_unique<VirtualScheduler>();
    VirtualScheduler& scheduler = *virtualTime;
    Application app(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::make_unique<FixedReachability>(true),
        .scheduler = std::move(virtualTime),
        .browser = {},
        .audioDevice = std::move(device),
    });
    scheduler.setRenderHook([&](qint64 from, qint64 to) {
        if (!manual->isStarted())
            return;
        const int rate = app.audioEngine().sampleRate();
        manual->render(int(to * rate / 1000 - from * rate / 1000));
    });
    app.window().resize(1440, 900);
    AppContext& context = app.context();
    PlaylistProvider& playlist = context.playlist;
    auto settle = [&] {
        spinFor(20);
        scheduler.drain();
    };
    spinUntil([&] { return !context.library.isLoading() && !context.library.library().isEmpty(); });
    std::optional<LibraryItem> concerto;
    for (const LibraryItem& item : context.library.library()) {
        if (item.layers && !item.layers->isEmpty())
            concerto = item;
    }
    if (!concerto) {
        std::fprintf(stderr, "scale bench: the demo catalogue has no score with stems\n");
        return 1;
    }
    const std::optional<Score> score
        = runOnLoop(openScoreFromLibrary({ context.score, context.library, context.navigation }, *concerto, OpenedFrom::grid));
    if (!score)
        return 1;
    auto startSession = [&] {
        for (const Movement& movement : score->setupMovements)
            playlist.addMovement(*score, movement);
        if (!startSessionFromScore(playlist, context.score, context.navigation))
            return false;
        spinUntil([&] { return !playlist.isSessionLoading() && !playlist.sources().isLoadingFiles(); });
        settle();
        runOnLoop(playlist.setLayersEnabled(true));
        spinUntil([&] { return !playlist.mixer().isLoadingLayers(); });
        settle();
        runOnLoop(playlist.startOrContinue());
        return true;
    };
    if (!startSession())
        return 1;

    QJsonObject result;
    QJsonArray samples;
    const QList<int> tempos = playlist.playlist().currentSection()->tempoRange;
    bool slow = false;
    for (int minute = 1; minute <= minutes; ++minute) {
        for (int second = 0; second < 60; second += 10) {
            scheduler.advance(10000);
            settle();
            // Every 20 s the next section starts, as Enter does; at the end of the playlist the
            // first section starts again.
            if (second % 20 == 0) {
                if (!playlist.transport().isPlaying())
                    runOnLoop(playlist.playSelectedSection(playlist.playlist().sections().first().key));
                else
                    runOnLoop(playlist.startOrContinue());
                settle();
            }
        }
        if (minute % 5 == 0 && !tempos.isEmpty()) {
            slow = !slow;
            runOnLoop(playlist.setTempoForAllSections(slow ? tempos.first() : tempos.last()));
            settle();
        }
        if (minute % 10 == 0) {
            runOnLoop(playlist.setLayersEnabled(false));
            settle();
            runOnLoop(playlist.setLayersEnabled(true));
            spinUntil([&] { return !playlist.mixer().isLoadingLayers(); });
            settle();
        }
        if (minute % 15 == 0 && minute < minutes) {
            runOnLoop(navigateBackToScore({ playlist, context.score, context.library, context.navigation }));
            settle();
            if (!startSession())
                return 1;
        }
        if (minute == 1 || minute % 5 == 0) {
            const Memory memory = readMemory();
            const struct mallinfo2 heap = mallinfo2();
            samples.append(QJsonObject { { QStringLiteral("minute"), minute },
                                         { QStringLiteral("rss_mb"), memory.rssMb },
                                         { QStringLiteral("private_mb"), memory.privateMb },
                                         { QStringLiteral("dirty_mb"), memory.dirtyMb },
                                         { QStringLiteral("heap_free_mb"), double(heap.fordblks) / 1048576.0 } });
            if (minute == 1)
                addMemory(result, QStringLiteral("playing_"), memory);
            std::fprintf(stderr, "minute %d: RSS %.1f MB, private %.1f MB, dirty %.1f MB, free in the heap %.1f MB\n",
                         minute, memory.rssMb, memory.privateMb, memory.dirtyMb, double(heap.fordblks) / 1048576.0);
        }
    }
    // Growth from the sample at five minutes (everything loaded once) to the last one.
    const QJsonObject first = samples.at(std::min<qsizetype>(1, samples.size() - 1)).toObject();
    const QJsonObject last = samples.last().toObject();
    result[QStringLiteral("growth_rss_mb")] = last[QStringLiteral("rss_mb")].toDouble() - first[QStringLiteral("rss_mb")].toDouble();
    result[QStringLiteral("growth_private_mb")]
        = last[QStringLiteral("private_mb")].toDouble() - first[QStringLiteral("private_mb")].toDouble();
    result[QStringLiteral("growth_dirty_mb")] = last[QStringLiteral("dirty_mb")].toDouble() - first[QStringLiteral("dirty_mb")].toDouble();
    result[QStringLiteral("samples")] = samples;
    printResult(result);
    runOnLoop(playlist.stop());
    backgroundPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

// A bare window of the program's size: the floor under the start time and the idle memory.
int bareChild()
{
    QMainWindow window;
    window.resize(1440, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QJsonObject result;
    result[QStringLiteral("shown_at_ns")] = double(monotonicNs());
    spinFor(3000);
    addMemory(result, QString(), readMemory());
    printResult(result);
    return 0;
}

} // namespace

int runChild(int argc, char** argv, const QStringList& arguments)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false"));
    const QString mode = arguments.value(0);
    const int number = arguments.value(1).toInt();
    if (mode == QStringLiteral("library"))
        return libraryChild(number, shapeFromName(arguments.value(2)));
    if (mode == QStringLiteral("offline"))
        return offlineChild(number);
    if (mode == QStringLiteral("session"))
        return sessionChild(number);
    if (mode == QStringLiteral("practice"))
        return practiceChild(number);
    if (mode == QStringLiteral("bare"))
        return bareChild();
    std::fprintf(stderr, "scale bench: no child named %s\n", qPrintable(mode));
    return 2;
}

} // namespace quorvel::bench
