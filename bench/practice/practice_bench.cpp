// Figures for the practice screen while it plays the demo concerto on the null audio device (a
// device thread paced by the clock, as a sound card paces it), on the offscreen platform:
// - ui_worst_handler_ms: the longest single event handled on the UI thread (a timer, a network
//   reply, a posted coroutine step, a paint) over a scripted run-through: the session started
//   from the score screen, start, 20 continues into the next section, a tempo change for all
//   sections, stems on and off;
// - display_lag_frames: for every beat shown during the run-through after the beat before it,
//   how far the heard sound had moved past that beat's click when the display first showed it,
//   in engine frames (one display frame at 60 Hz is 800 frames at 48 kHz); the worst beat is
//   reported;
// - ui_thread_cpu_percent: the UI thread's CPU time over ten seconds of plain playing, as a
//   share of one core;
// - live_change_ui_ms: the UI thread's CPU time that one tempo change while a section plays
//   costs, over six changes a step up and down in turn: its request, the events in which the
//   holder's state of the change moves (the hand-over placed once the recording has loaded, its
//   completion on the beat), and the screen's rebuild and repaint that follow each (less the
//   metronome display's paint, which every beat brings), per change that took effect on its
//   beat;
// - live_change_worst_handler_ms: the longest single event of that stage.
// Prints one JSON line per figure: the median of the repetitions. With QUORVEL_BENCH_VERBOSE set
// it also names every handler over 3 ms, the stage it ran in, and every late beat (and with
// QUORVEL_BENCH_THREADS, who had the cores during a handler over 10 ms); with
// QUORVEL_BENCH_BREAK_AT=<stage> ("starting to play", ...) it calls quorvel_bench_playing_starts
// as that stage begins, for a debugger's breakpoint, and with QUORVEL_BENCH_PERF_CTL=<fifo> it
// tells perf (started with --control=fifo:<fifo> -D -1) to record that stage only. The thread
// listing reads /proc at every event, so the CPU figure means nothing in a run with it.
#include "../event_loop.h"

#include "actions/open_score.h"
#include "actions/practice/heard_clock.h"
#include "actions/practice/playback_watch.h"
#include "actions/practice/practice_presenter.h"
#include "actions/start_session.h"
#include "app/application.h"
#include "app/main_window.h"
#include "audio/audio_engine.h"
#include "audio/null_device.h"
#include "local_content_service.h"
#include "platform/background_work.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "providers/library_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "components/practice/metronome_display.h"
#include "screens/performance_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>

#include <cstdio>
#include <map>


// Called as the steady playing starts (or the stage QUORVEL_BENCH_BREAK_AT names), for a
// debugger to break on.
extern "C" __attribute__((noinline)) void quorvel_bench_playing_starts()
{
    asm volatile("");
}

namespace {

using namespace quorvel;
using bench::runOnLoop;
using bench::spinFor;
using bench::spinUntil;

qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// With QUORVEL_BENCH_THREADS set, what every thread of this process and of the content service ran
// during a slow handler: the handler's wall time is the window's CPU time plus the time it waited
// for a core, and this names who had the cores.
struct ThreadTimes {
    std::map<QString, qint64> ns;

    static void add(std::map<QString, qint64>& into, qint64 pid, const QString& owner)
    {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
            QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
            if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
                continue;
            const QString name = owner + QLatin1Char(':') + QString::fromUtf8(comm.readAll()).trimmed() + QLatin1Char('/') + task;
            into[name] = stat.readAll().split(' ').value(0).toLongLong();
        }
    }
    static ThreadTimes now(qint64 servicePid)
    {
        ThreadTimes times;
        add(times.ns, QCoreApplication::applicationPid(), QStringLiteral("bench"));
        if (servicePid > 0)
            add(times.ns, servicePid, QStringLiteral("service"));
        return times;
    }
    void printSince(const ThreadTimes& before) const
    {
        for (const auto& [name, ns] : this->ns) {
            const auto was = before.ns.find(name);
            const qint64 ran = ns - (was == before.ns.end() ? 0 : was->second);
            if (ran > 1000000)
                std::fprintf(stderr, "    %.1f ms: %s\n", ran / 1e6, qPrintable(name));
        }
    }
};
qint64 servicePid = 0;

// Times every event the UI thread handles at the top of its loop; nested ones count in theirs.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        // Threads with event loops of their own (the network's) pass here as well; only the
        // window's thread is measured, and only it touches the counters.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The events of the loop the run-through spins are timed; those they send on count in
        // theirs. (The run-through may itself be inside a handler, when a coroutine step it
        // waited for resumed it.)
        if (_depth++ != _timedDepth || !_timing) {
            // The metronome display's paint, which every beat brings, is told apart.
            if (_timing && event->type() == QEvent::Paint && qobject_cast<MetronomeDisplay*>(receiver)) {
                const qint64 before = threadCpuNs();
                const bool done = QApplication::notify(receiver, event);
                _beatPaintNs += threadCpuNs() - before;
                --_depth;
                return done;
            }
            // With QUORVEL_BENCH_VERBOSE, the paints inside a slow repaint are named too.
            if (_timing && event->type() == QEvent::Paint && _verbose) {
                QElapsedTimer paint;
                paint.start();
                const bool done = QApplication::notify(receiver, event);
                if (paint.nsecsElapsed() > 2000000)
                    std::fprintf(stderr, "  %.1f ms: paint of %s (%s)\n", paint.nsecsElapsed() / 1e6,
                                 receiver->metaObject()->className(), qPrintable(receiver->objectName()));
                --_depth;
                return done;
            }
            const bool done = QApplication::notify(receiver, event);
            --_depth;
            return done;
        }
        const QEvent::Type type = event->type();
        // Named before the event is handled: a deferred delete frees its receiver.
        const char* className = receiver->metaObject()->className();
        // A holder's watch is named by the widget it serves.
        QString objectName = _verbose ? receiver->objectName() : QString();
        if (_verbose && objectName.isEmpty() && receiver->parent())
            objectName = QStringLiteral("in ") + QString::fromLatin1(receiver->parent()->metaObject()->className())
                + QLatin1Char(' ') + receiver->parent()->objectName();
        QElapsedTimer clock;
        clock.start();
        const bool observed = bool(afterEvent);
        const qint64 cpuBefore = _verbose || observed ? threadCpuNs() : 0;
        const ThreadTimes threadsBefore = _threads ? ThreadTimes::now(servicePid) : ThreadTimes {};
        if (observed && beforeEvent)
            beforeEvent();
        _beatPaintNs = 0;
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = clock.nsecsElapsed();
        --_depth;
        if (observed)
            afterEvent(receiver, type, threadCpuNs() - cpuBefore);
        if (_verbose && ns > 3000000) {
            std::fprintf(stderr, "%.1f ms (%.1f ms on the CPU): event %d to %s (%s) while %s\n", ns / 1e6,
                         (threadCpuNs() - cpuBefore) / 1e6, int(type), className, qPrintable(objectName),
                         qPrintable(_stage));
            if (_threads && ns > 10000000)
                ThreadTimes::now(servicePid).printSince(threadsBefore);
        }
        _stageWorstNs = std::max(_stageWorstNs, ns);
        if (ns > _worstNs) {
            _worstNs = ns;
            _worstWhat = QStringLiteral("%1 to %2 while %3")
                             .arg(int(type))
                             .arg(QString::fromLatin1(className), _stage);
        }
        return done;
    }

    // Around every timed event, when set: before it, and after it with its receiver, its type
    // and the CPU time it took on this thread.
    std::function<void()> beforeEvent;
    std::function<void(QObject*, QEvent::Type, qint64)> afterEvent;

    void startTiming()
    {
        _timedDepth = _depth;
        _worstNs = 0;
        _timing = true;
    }
    void stopTiming() { _timing = false; }
    // What the run-through is doing, for the report of the worst handler.
    void setStage(const QString& stage)
    {
        _stage = stage;
        _stageWorstNs = 0;
        const bool chosen = qEnvironmentVariable("QUORVEL_BENCH_BREAK_AT") == stage;
        if (chosen)
            quorvel_bench_playing_starts();
        // Under `perf record --control=fifo:FIFO -D -1`, only the chosen stage is recorded.
        if (const QString fifo = qEnvironmentVariable("QUORVEL_BENCH_PERF_CTL"); !fifo.isEmpty() && chosen != _profiling) {
            QFile control(fifo);
            if (control.open(QIODevice::WriteOnly | QIODevice::Append))
                control.write(chosen ? "enable\n" : "disable\n");
            _profiling = chosen;
        }
    }
    qint64 worstNs() const { return _worstNs; }
    // The CPU time the metronome display's paints took in the event handled last.
    qint64 beatPaintNs() const { return _beatPaintNs; }
    // The longest event since the stage began.
    qint64 stageWorstNs() const { return _stageWorstNs; }
    const QString& worstWhat() const { return _worstWhat; }

private:
    int _depth = 0;
    int _timedDepth = 0;
    const bool _verbose = qEnvironmentVariableIsSet("QUORVEL_BENCH_VERBOSE");
    const bool _threads = qEnvironmentVariableIsSet("QUORVEL_BENCH_THREADS");
    bool _timing = false;
    bool _profiling = false;
    qint64 _worstNs = 0;
    qint64 _stageWorstNs = 0;
    qint64 _beatPaintNs = 0;
    QString _worstWhat;
    QString _stage;
};

class OnlineReachability final : public Reachability {
public:
    OnlineReachability() { _report(true); }
    QCoro::Task<bool> isReachable() override { co_return true; }
};

std::unique_ptr<tool::LocalContentService> service;
Settings serviceSettings;

TimedApplication& application() { return *static_cast<TimedApplication*>(QCoreApplication::instance()); }

void practice_run_through(benchmark::State& state)
{
    if (!service) {
        state.SkipWithError("no content service");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir documents;
        Settings settings = serviceSettings;
        settings.documentsDir = documents.path();
        Application app(settings, Application::Options {
            .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
            .reachability = std::make_unique<OnlineReachability>(),
            .scheduler = std::make_unique<QtScheduler>(),
            .browser = {},
            .audioDevice = std::make_unique<audio::NullDevice>(),
        });
        app.window().resize(1440, 900);
        app.window().show();
        AppContext& context = app.context();
        PlaylistProvider& playlist = context.playlist;
        spinUntil([&] { return !context.library.isLoading() && !context.library.library().isEmpty(); });

        // The score with stems, all of its movements in the playlist.
        std::optional<Score> score;
        for (const LibraryItem& item : context.library.library()) {
            bool opened = false;
            auto open = [&]() -> QCoro::Task<void> {
                score = co_await openScoreFromLibrary({ context.score, context.library, context.navigation }, item,
                                                      OpenedFrom::grid);
                opened = true;
            };
            auto task = open();
            spinUntil([&] { return opened; });
            if (score && !score->layers.isEmpty())
                break;
            score.reset();
        }
        if (!score) {
            state.SkipWithError("the catalogue has no score with stems");
            return;
        }
        for (const Movement& movement : score->setupMovements)
            playlist.addMovement(*score, movement);
        spinFor(300);

        application().startTiming();
        application().setStage(QStringLiteral("starting the session"));
        if (!startSessionFromScore(playlist, context.score, context.navigation)) {
            state.SkipWithError("the session did not start");
            return;
        }
        spinUntil([&] { return !playlist.isSessionLoading() && !playlist.sources().isLoadingFiles(); });
        auto* screen = app.window().findChild<PerformanceScreen*>();
        HeardClock& heard = screen->practice().clock();

        // Each beat shown after the one before it in the same voice (a beat that is current when a
        // voice starts sounded before it, in the voice it replaced): how far past its click the
        // heard sound already was when the display first showed it.
        const int rate = app.audioEngine().sampleRate();
        qint64 worstLagUs = 0;
        int shownBeat = -1;
        quint64 shownVoice = 0;
        QObject::connect(&heard, &HeardClock::advanced, &heard, [&] {
            const HeardClock::Frame& frame = heard.frame();
            const quint64 voice = playlist.transport().currentHandle();
            if (!frame.running || !frame.beat || (frame.beatIndex == shownBeat && voice == shownVoice))
                return;
            const bool next = voice == shownVoice && frame.beatIndex == shownBeat + 1;
            shownBeat = frame.beatIndex;
            shownVoice = voice;
            if (!next)
                return;
            const double factor = std::max(playlist.tempo().tempoFactor(), 1e-6);
            const qint64 clickUs = std::llround(double(frame.beat->time) * 1000.0 / factor)
                + std::chrono::duration_cast<std::chrono::microseconds>(playlist.metronome().clickOffset()).count();
            const qint64 lagUs = playlist.transport().heardPosition().count() - clickUs;
            if (lagUs > 20000 && qEnvironmentVariableIsSet("QUORVEL_BENCH_VERBOSE"))
                std::fprintf(stderr, "late beat %d (time %lld ms) at %lld us: %lld us\n", frame.beatIndex,
                             qlonglong(frame.beat->time), qlonglong(playlist.transport().heardPosition().count()), qlonglong(lagUs));
            worstLagUs = std::max(worstLagUs, lagUs);
        });

        application().setStage(QStringLiteral("starting to play"));
        runOnLoop(playlist.startOrContinue());
        spinFor(1500);
        if (qEnvironmentVariableIsSet("QUORVEL_BENCH_REPAINT")) {
            for (int i = 0; i < 5; ++i) {
                QElapsedTimer t; t.start();
                app.window().repaint();
                std::fprintf(stderr, "full repaint: %.1f ms\n", t.nsecsElapsed() / 1e6);
            }
        }
        application().setStage(QStringLiteral("continuing"));
        for (int i = 0; i < 20; ++i) {
            runOnLoop(playlist.startOrContinue());
            spinFor(700);
        }
        const QList<int>& tempos = playlist.playlist().currentSection()->tempoRange;
        application().setStage(QStringLiteral("changing the tempo"));
        runOnLoop(playlist.setTempoForAllSections(tempos.first()));
        spinFor(1500);
        application().setStage(QStringLiteral("switching stems on"));
        runOnLoop(playlist.setLayersEnabled(true));
        spinFor(1500);
        application().setStage(QStringLiteral("switching stems off"));
        runOnLoop(playlist.setLayersEnabled(false));
        spinFor(1500);

        // Tempo changes while a section plays, each on its next beat: what they cost the window
        // beyond the playing itself.
        application().setStage(QStringLiteral("playing before changing the tempo live"));
        if (!playlist.transport().isPlaying()) {
            runOnLoop(playlist.playSelectedSection(playlist.playlist().sections().first().key));
            runOnLoop(playlist.startOrContinue());
        }
        spinFor(1000);
        int onTheBeat = 0;
        const QMetaObject::Connection counting = QObject::connect(&playlist, &PlaylistProvider::tempoChanged, &playlist,
                                                                  [&](const QString&, int, int, qint64, int beat) {
                                                                      onTheBeat += beat > 0 ? 1 : 0;
                                                                  });
        // The events that belong to a change: those in which the holder's state of it moves,
        // and the screen's rebuild and repaint after each.
        struct LiveState {
            std::optional<int> pending;
            bool placed = false;
            std::optional<int> tempo;
            bool operator==(const LiveState&) const = default;
        };
        const auto liveState = [&] {
            return LiveState { playlist.pendingTempo(), playlist.handOver().pending().has_value(), playlist.tempo().currentTempo() };
        };
        PlaybackWatch* watch = &screen->practice().watch();
        LiveState before;
        bool rebuildOwed = false;
        bool repaintOwed = false;
        qint64 liveNs = 0;
        application().beforeEvent = [&] { before = liveState(); };
        application().afterEvent = [&](QObject* receiver, QEvent::Type type, qint64 ns) {
            if (qEnvironmentVariableIsSet("QUORVEL_BENCH_LIVE_DEBUG") && (!(liveState() == before) || (rebuildOwed && receiver == watch) || (repaintOwed && type == QEvent::UpdateRequest)))
                std::fprintf(stderr, "live: %.3f ms event %d to %s\n", ns / 1e6, int(type), receiver->metaObject()->className());
            if (!(liveState() == before)) {
                liveNs += ns;
                rebuildOwed = true;
            } else if (rebuildOwed && receiver == watch && type == QEvent::MetaCall) {
                liveNs += ns;
                rebuildOwed = false;
                repaintOwed = true;
            } else if (repaintOwed && type == QEvent::UpdateRequest) {
                // The change lands on a beat, whose number the display draws anew in any case.
                liveNs += ns - application().beatPaintNs();
                repaintOwed = false;
            }
        };
        application().setStage(QStringLiteral("changing the tempo live"));
        for (int i = 0; i < 6; ++i) {
            const qint64 asked = threadCpuNs();
            playlist.stepTempo(i % 2 == 0 ? +1 : -1);
            liveNs += threadCpuNs() - asked;
            if (qEnvironmentVariableIsSet("QUORVEL_BENCH_LIVE_DEBUG"))
                std::fprintf(stderr, "live: %.3f ms asked\n", (threadCpuNs() - asked) / 1e6);
            rebuildOwed = true;
            spinFor(1500);
        }
        application().beforeEvent = {};
        application().afterEvent = {};
        const double liveCpuNs = double(liveNs);
        const qint64 liveWorstNs = application().stageWorstNs();
        QObject::disconnect(counting);
        application().stopTiming();

        // Ten seconds of plain playing from the start of a section.
        application().setStage(QStringLiteral("playing"));
        const qint64 runThroughWorstNs = application().worstNs();
        application().startTiming();
        runOnLoop(playlist.startOrContinue());
        spinFor(200);
        quorvel_bench_playing_starts();
        if (qEnvironmentVariableIsSet("QUORVEL_BENCH_VERBOSE"))
            std::fprintf(stderr, "steady playing starts\n");
        const qint64 cpuBefore = threadCpuNs();
        QElapsedTimer wall;
        wall.start();
        spinFor(10000);
        const double cpuShare = double(threadCpuNs() - cpuBefore) / double(wall.nsecsElapsed());
        application().stopTiming();
        const bool played = playlist.transport().isPlaying();
        runOnLoop(playlist.stop());
        // Nothing of this program may run once it is gone (the next repetition starts another).
        spinUntil([&] { return !playlist.isSessionLoading() && !playlist.sources().isLoadingFiles(); });
        backgroundPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
        spinFor(100);

        if (!played)
            state.SkipWithError("the playlist was not playing through the measured ten seconds");
        state.SetIterationTime(wall.nsecsElapsed() / 1e9);
        state.counters["ui_worst_handler_ms"] = runThroughWorstNs / 1e6;
        state.counters["display_lag_frames"] = double(worstLagUs) * rate / 1e6;
        state.counters["ui_thread_cpu_percent"] = cpuShare * 100.0;
        state.counters["live_change_ui_ms"] = onTheBeat > 0 ? std::max(liveCpuNs, 0.0) / 1e6 / onTheBeat : -1.0;
        state.counters["live_change_worst_handler_ms"] = liveWorstNs / 1e6;
        state.counters["live_changes_on_the_beat"] = onTheBeat;
        std::fprintf(stderr, "worst handler while playing: %.1f ms, event %s; UI thread CPU %.2f %%\n",
                     application().worstNs() / 1e6, qPrintable(application().worstWhat()), cpuShare * 100.0);
    }
}

// Prints the median of every counter as {"name", "value", "unit"}.
class CounterReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        static const std::map<std::string, const char*> units {
            { "ui_worst_handler_ms", "ms" }, { "display_lag_frames", "frames" }, { "ui_thread_cpu_percent", "%" },
            { "live_change_ui_ms", "ms" }, { "live_change_worst_handler_ms", "ms" }, { "live_changes_on_the_beat", "changes" }
        };
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "%s: %s\n", run.run_name.function_name.c_str(), run.error_message.c_str());
                continue;
            }
            if (run.aggregate_name != "median")
                continue;
            for (const auto& [name, counter] : run.counters) {
                const auto unit = units.find(name);
                std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"%s\"}\n", name.c_str(), double(counter),
                            unit == units.end() ? "" : unit->second);
            }
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(practice_run_through)->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false"));
    QTextStream err(stderr);
    service = tool::startDemoService(QString(), QStringLiteral("bench-data/demo"), serviceSettings, err);
    // The service stands for a server elsewhere: on this machine it would take the program's
    // cores while it answers, which a remote server does not, so its threads run ten steps lower.
    if (service && service->processId() > 0) {
        servicePid = service->processId();
        const QString tasks = QStringLiteral("/proc/%1/task").arg(service->processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            setpriority(PRIO_PROCESS, id_t(task.toLongLong()), 10);
    }
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    service.reset();
    return 0;
}
