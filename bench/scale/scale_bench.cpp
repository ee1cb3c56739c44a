// Figures for the program at scale, each repetition measured in a fresh child process (see
// scale_children.h), so that start times and memory belong to one program alone:
// - library_<N>_<shape>: from the start to the library of N scores drawn (ready_ms, at the start
//   of the cross-fade that brings it in), the UI thread's CPU time meanwhile (ui_cpu_ms, the
//   program's own part; service_ms is the local service's answer alone), the memory then and
//   per score against an empty library, and for 500 scores or more the search keystrokes
//   (median and worst of 36);
// - offline_<N>: indexing N cached scores offline, with and without the small index;
// - start: from the exec of the program to its first library request, and its idle peak memory,
//   beside a bare window of the same size;
// - session_1000: starting a session on 1,000 cached sections, first and repeated, with the
//   longest handler of each, and the UI thread's share of a core while playing;
// - practice_60: an hour of scripted practice with stems in virtual time: memory while playing
//   and its growth over the hour.
// Memory is read from /proc as RSS, PSS, private and dirty (the pages only the process has
// written: its own memory, which does not move with what else runs). Prints one JSON line per
// figure, the median of the repetitions: {"name", "value", "unit"}. With --table it then prints
// the figures against their goals as a Markdown table.
#include "scale_children.h"
#include "scale_process.h"

#include "../event_loop.h"

#include "local_content_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

using namespace quorvel;
using namespace quorvel::bench;

// Medians of every figure, by "benchmark/figure", for the table.
std::map<std::string, double> medians;
// The dirty memory of a program showing an empty library: the base of the per-score figure.
double emptyLibraryDirtyMb = 0;

// Runs this program as the child `arguments` and gives its JSON answer (empty on failure).
QJsonObject runChildProcess(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList { QStringLiteral("--child") } + arguments);
    if (!child.waitForStarted(10000))
        return {};
    child.waitForFinished(3600 * 1000);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    if (child.exitCode() != 0 || lines.isEmpty())
        return {};
    return QJsonDocument::fromJson(lines.last()).object();
}

void setCounters(benchmark::State& state, const QJsonObject& result)
{
    for (auto it = result.begin(); it != result.end(); ++it) {
        if (it.value().isDouble())
            state.counters[it.key().toStdString()] = it.value().toDouble();
    }
}

void libraryFigures(benchmark::State& state, int count, const QString& shape)
{
    for (auto _ : state) {
        const QJsonObject result = runChildProcess({ QStringLiteral("library"), QString::number(count), shape });
        if (result.isEmpty()) {
            state.SkipWithError("the library child failed");
            return;
        }
        setCounters(state, result);
        // Per score against an empty library, in the process's own (dirty) memory: clean library
        // pages move the private figure with whatever else runs on the machine.
        const double dirtyMb = result[QStringLiteral("dirty_mb")].toDouble();
        if (count == 0)
            emptyLibraryDirtyMb = dirtyMb;
        else if (emptyLibraryDirtyMb > 0)
            state.counters["dirty_kb_per_score"] = (dirtyMb - emptyLibraryDirtyMb) * 1024.0 / count;
        state.SetIterationTime(result[QStringLiteral("ready_ms")].toDouble() / 1e3);
    }
}

void offlineFigures(benchmark::State& state, int count)
{
    for (auto _ : state) {
        const QJsonObject result = runChildProcess({ QStringLiteral("offline"), QString::number(count) });
        if (result.isEmpty()) {
            state.SkipWithError("the offline child failed");
            return;
        }
        setCounters(state, result);
        state.SetIterationTime(result[QStringLiteral("with_index_ms")].toDouble() / 1e3);
    }
}

// The program itself, as a person starts it (the demo catalogue on the local service, a fresh
// documents and configuration folder): when its first library request goes out, and its peak
// memory once it has idled for three seconds.
void startFigures(benchmark::State& state)
{
    QTextStream err(stderr);
    Settings settings;
    const std::unique_ptr<tool::LocalContentService> service
        = tool::startDemoService(QString(), QStringLiteral("bench-data/demo"), settings, err);
    if (!service) {
        state.SkipWithError("no content service");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVEL_CMS_API_BASE"), settings.cmsApiBase);
        environment.insert(QStringLiteral("QUORVEL_STORAGE_BASE"), settings.storageBase);
        environment.insert(QStringLiteral("QUORVEL_IMAGE_CDN_BASE"), settings.imageCdnBase);
        environment.insert(QStringLiteral("QUORVEL_CMS_PROJECT_ID"), settings.cmsProjectId);
        environment.insert(QStringLiteral("QUORVEL_DOCUMENTS_DIR"), home.filePath(QStringLiteral("documents")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvel.library.info=true"));
        if (environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() && environment.value(QStringLiteral("DISPLAY")).isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        qint64 requestAt = 0;
        QByteArray log;
        QObject::connect(&program, &QProcess::readyReadStandardError, [&] {
            log += program.readAllStandardError();
            if (!requestAt && log.contains("fetching library"))
                requestAt = monotonicNs();
        });
        const qint64 startedAt = monotonicNs();
        program.start(QStringLiteral(QUORVEL_PROGRAM), {});
        if (!program.waitForStarted(10000) || !spinUntil([&] { return requestAt != 0; }, 30000)) {
            state.SkipWithError("the program made no library request");
            program.kill();
            program.waitForFinished();
            return;
        }
        spinFor(3000);
        const Memory idle = readMemory(program.processId());
        program.terminate();
        program.waitForFinished(10000);

        state.counters["first_library_request_ms"] = (requestAt - startedAt) / 1e6;
        state.counters["idle_peak_rss_mb"] = idle.peakRssMb;
        state.counters["idle_rss_mb"] = idle.rssMb;
        state.counters["idle_pss_mb"] = idle.pssMb;
        state.counters["idle_private_mb"] = idle.privateMb;
        state.counters["idle_dirty_mb"] = idle.dirtyMb;
        state.SetIterationTime((requestAt - startedAt) / 1e9);
    }
}

// The bare window's start: from the exec to the window shown.
void bareStartFigures(benchmark::State& state)
{
    for (auto _ : state) {
        const qint64 startedAt = monotonicNs();
        const QJsonObject bare = runChildProcess({ QStringLiteral("bare") });
        if (bare.isEmpty()) {
            state.SkipWithError("the bare window did not show");
            return;
        }
        const double shownMs = (bare[QStringLiteral("shown_at_ns")].toDouble() - double(startedAt)) / 1e6;
        state.counters["shown_ms"] = shownMs;
        setCounters(state, bare);
        state.counters.erase("shown_at_ns");
        state.SetIterationTime(shownMs / 1e3);
    }
}

void childFigures(benchmark::State& state, const QStringList& arguments, const char* timeFigure)
{
    for (auto _ : state) {
        const QJsonObject result = runChildProcess(arguments);
        if (result.isEmpty()) {
            state.SkipWithError("the child failed");
            return;
        }
        setCounters(state, result);
        state.SetIterationTime(result[QLatin1String(timeFigure)].toDouble() / 1e3);
    }
}

const char* unitOf(const std::string& figure)
{
    if (figure.ends_with("_mb"))
        return "MB";
    if (figure.ends_with("_kb_per_score"))
        return "KB";
    if (figure.ends_with("_percent"))
        return "%";
    return "ms";
}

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
            // A benchmark of one repetition reports no aggregates: its one run is its median.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name != "median" : run.repetitions > 1)
                continue;
            for (const auto& [name, counter] : run.counters) {
                const std::string figure = run.run_name.function_name + "/" + name;
                medians[figure] = double(counter);
                std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"%s\"}\n", figure.c_str(), double(counter),
                            unitOf(name));
            }
            std::fflush(stdout);
        }
    }
};

QString figure(const std::string& name, int decimals = 0)
{
    const auto found = medians.find(name);
    return found == medians.end() ? QStringLiteral("–") : QString::number(found->second, 'f', decimals);
}

// The figures against their goals, in the rows and words of the performance issue.
void printTable()
{
    const auto row = [](const QString& what, const QString& now, const QString& goal) {
        std::printf("| %s | %s | %s |\n", qPrintable(what), qPrintable(now), qPrintable(goal));
    };
    std::printf("\n| Figure | Now | Goal |\n|---|---|---|\n");
    row(QStringLiteral("Library ready, 50 / 500 / 5,000 scores"),
        QStringLiteral("%1 / %2 / %3 ms (program's own part %4 → %5 → %6 ms; RSS %7 MB, own memory %8 MB at 5,000; %9 KB "
                       "of own memory per score)")
            .arg(figure("library_50_grouped/ready_ms"), figure("library_500_grouped/ready_ms"),
                 figure("library_5000_grouped/ready_ms"), figure("library_50_grouped/ui_cpu_ms"),
                 figure("library_500_grouped/ui_cpu_ms"), figure("library_5000_grouped/ui_cpu_ms"),
                 figure("library_5000_grouped/rss_mb"), figure("library_5000_grouped/dirty_mb"),
                 figure("library_5000_grouped/dirty_kb_per_score", 1)),
        QStringLiteral("≤ 300 ms at 5,000, growing no worse than linearly; ≤ 10 KB of memory per score"));
    row(QStringLiteral("Search keystroke, 5,000 scores (median / worst)"),
        QStringLiteral("%1 / %2 ms").arg(figure("library_5000_grouped/search_median_ms", 1), figure("library_5000_grouped/search_worst_ms", 1)),
        QStringLiteral("≤ 8 / ≤ 16 ms"));
    row(QStringLiteral("5,000 scores with one composer each (search shape)"),
        QStringLiteral("%1 ms to fill and paint (program's own part %2 ms), RSS %3 MB, own memory %4 MB; search %5 / %6 ms")
            .arg(figure("library_5000_composer-each/ready_ms"), figure("library_5000_composer-each/ui_cpu_ms"),
                 figure("library_5000_composer-each/rss_mb"), figure("library_5000_composer-each/dirty_mb"),
                 figure("library_5000_composer-each/search_median_ms", 1), figure("library_5000_composer-each/search_worst_ms", 1)),
        QStringLiteral("≤ 300 ms, ≤ 100 MB"));
    row(QStringLiteral("Offline start: index 500 / 5,000 cached scores"),
        QStringLiteral("%1 / %2 ms with the index (%3 / %4 ms rebuilding it)")
            .arg(figure("offline_500/with_index_ms", 1), figure("offline_5000/with_index_ms", 1),
                 figure("offline_500/without_index_ms", 1), figure("offline_5000/without_index_ms", 1)),
        QStringLiteral("≤ 20 ms at 500, ≤ 100 ms at 5,000"));
    row(QStringLiteral("Start → first library request"),
        QStringLiteral("%1 s (bare Qt window shown: %2 s)")
            .arg(QString::number(medians["start/first_library_request_ms"] / 1e3, 'f', 3),
                 QString::number(medians["bare_start/shown_ms"] / 1e3, 'f', 3)),
        QStringLiteral("≤ 0.05 s"));
    row(QStringLiteral("Idle peak RSS"),
        QStringLiteral("%1 MB, own memory %2 MB (bare 1440×900 Qt window: %3 MB, own memory %4 MB)")
            .arg(figure("start/idle_peak_rss_mb", 1), figure("start/idle_dirty_mb", 1), figure("bare_start/peak_rss_mb", 1),
                 figure("bare_start/dirty_mb", 1)),
        QStringLiteral("≤ 48 MB"));
    row(QStringLiteral("RSS playing with stems, after a session"),
        QStringLiteral("%1 MB, own memory %2 MB; over the hour %3 MB RSS (mapped recordings), %4 MB own memory")
            .arg(figure("practice_60/playing_rss_mb"), figure("practice_60/playing_dirty_mb"),
                 figure("practice_60/growth_rss_mb", 1), figure("practice_60/growth_dirty_mb", 1)),
        QStringLiteral("≤ 100 MB, and no growth over an hour of practice (±5 MB)"));
    row(QStringLiteral("Session start, 1,000 cached sections (first / repeated)"),
        QStringLiteral("%1 / %2 ms; worst handler %3 / %4 ms")
            .arg(figure("session_1000/first_ms"), figure("session_1000/repeated_ms"),
                 figure("session_1000/first_worst_handler_ms", 1), figure("session_1000/repeated_worst_handler_ms", 1)),
        QStringLiteral("≤ 150 ms both; no handler over 8 ms"));
    std::printf("\nOwn memory: the pages only the process has written (Private_Dirty of /proc/PID/smaps_rollup), "
                "which the memory goals are about; RSS also counts shared libraries and mapped recordings, "
                "private also the clean pages of libraries no other process maps at the moment.\n");
}

template <typename Function>
void add(const std::string& name, int repetitions, Function function)
{
    benchmark::RegisterBenchmark(name.c_str(), function)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        int childArgc = 1;
        return runChild(childArgc, argv, arguments);
    }
    bool table = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else
            rest.push_back(argv[i]);
    }
    int restArgc = int(rest.size());
    QCoreApplication app(restArgc, rest.data());

    // The empty library first: the per-score memory is measured against it.
    for (const QString& shape : { QStringLiteral("grouped"), QStringLiteral("composer-each") }) {
        for (const int count : { 0, 50, 500, 5000 }) {
            if (count == 0 && shape != QStringLiteral("grouped"))
                continue;
            add(QStringLiteral("library_%1_%2").arg(count).arg(shape).toStdString(), 3,
                [count, shape](benchmark::State& state) { libraryFigures(state, count, shape); });
        }
    }
    for (const int count : { 500, 5000 })
        add("offline_" + std::to_string(count), 3, [count](benchmark::State& state) { offlineFigures(state, count); });
    add("start", 3, startFigures);
    add("bare_start", 3, bareStartFigures);
    add("session_1000", 3, [](benchmark::State& state) {
        childFigures(state, { QStringLiteral("session"), QStringLiteral("1000") }, "first_ms");
    });
    // An hour takes minutes to render; one repetition.
    add("practice_60", 1, [](benchmark::State& state) {
        childFigures(state, { QStringLiteral("practice"), QStringLiteral("60") }, "growth_private_mb");
    });

    benchmark::Initialize(&restArgc, rest.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (table)
        printTable();
    return 0;
}
