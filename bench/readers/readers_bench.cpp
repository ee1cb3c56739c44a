// Figures for the JSON reader, whose checks (nesting, keys given twice, strict types) must
// stay linear in the text: a click track verified as the media cache verifies one (parsed, then
// read beat by beat) at 100 k, 300 k and 1 M beats, and a session file parsed and read at the
// session file's cap (4 MB) and at 100 MB; and the listing of a session folder of 20,000 files,
// read on the background pool as the sessions dialog has it read. Prints one JSON line per
// figure: the median, and the time per beat or per megabyte, which stays flat when the reader
// is linear.
#include "actions/session_service.h"
#include "controllers/persistent_data_controller.h"
#include "models/click_data.h"
#include "models/user_session.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "platform/qt_scheduler.h"
#include "providers/score_provider.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace quorvel;

QByteArray clickTrack(int beats)
{
    QByteArray text = "[";
    text.reserve(qsizetype(beats) * 28);
    for (int i = 0; i < beats; ++i) {
        if (i > 0)
            text += ',';
        text += "{\"time\":" + QByteArray::number(qint64(i) * 500) + ",\"beat\":" + QByteArray::number(i % 4 + 1) + "}";
    }
    return text + "]";
}

// A session of many sections, as large as `bytes`.
QByteArray sessionFile(qint64 bytes)
{
    QByteArray section = R"({"sectionKey":"k-0000000","defaultTempo":80,"userTempo":84,"userLayerTempo":null,)"
                         R"("autoContinue":true,"sectionVolume":1.0,"muted":false,"looped":false,)"
                         R"("layers":[{"layerName":"s","volume":1.0},{"layerName":"w","volume":0.45}]})";
    QByteArray text = R"({"name":"Bench","timestamp":"2026-11-20T10:00:00.000","scoreId":"bench","type":"practice","sections":[)";
    text.reserve(bytes + section.size());
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0)
            text += ',';
        text += section;
    }
    return text + "]}";
}

void verifyClickTrack(benchmark::State& state)
{
    const QByteArray text = clickTrack(int(state.range(0)));
    for (auto _ : state) {
        const Result<Json> json = parseJsonText(text);
        const Result<QList<ClickData>> clicks = ClickData::listFromJson(*json);
        if (!clicks || clicks->size() != state.range(0))
            std::abort();
        benchmark::DoNotOptimize(clicks->size());
    }
    state.counters["beats"] = double(state.range(0));
}

void readSessionFile(benchmark::State& state)
{
    const QByteArray text = sessionFile(state.range(0) * 1024 * 1024);
    for (auto _ : state) {
        const Result<UserSession> session = parseUserSession(text);
        if (!session)
            std::abort();
        benchmark::DoNotOptimize(session->sections.size());
    }
    state.counters["megabytes"] = double(state.range(0));
}

void listSessionFolder(benchmark::State& state)
{
    QTemporaryDir documents;
    Settings settings;
    settings.documentsDir = documents.path();
    QtScheduler scheduler;
    HttpClient http;
    HttpReachability reachability(QString(), scheduler);
    PersistentDataController storage(http, settings, reachability);
    ScoreProvider scores(storage);
    PreferenceStore preferences(documents.filePath(QStringLiteral("preferences.ini")));
    SessionService service(storage, scores, preferences);
    const QString directory = *storage.sessionDirectory();
    const QDateTime first(QDate(2025, 3, 1), QTime(9, 0));
    for (int i = 0; i < state.range(0); ++i) {
        SectionPrefs prefs;
        prefs.sectionKey = QStringLiteral("k-%1").arg(i % 12);
        prefs.defaultTempo = 80;
        const UserSession session { QStringLiteral("Practice %1").arg(i), first.addSecs(60 * i), QStringLiteral("score"),
                                    SessionType::practice, { prefs, prefs, prefs } };
        QFile file(directory + u'/' + sessionFileName(session.type, session.stem()));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(userSessionText(session));
    }
    for (auto _ : state) {
        const QList<UserSession> sessions = QCoro::waitFor(service.getSessions());
        if (sessions.size() != state.range(0))
            std::abort();
    }
    state.counters["files"] = double(state.range(0));
}

// Prints the median of every benchmark as {"name", "value", "unit"} in milliseconds, with the
// time per unit of input.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            const auto beats = run.counters.find("beats");
            const auto megabytes = run.counters.find("megabytes");
            const auto files = run.counters.find("files");
            if (beats != run.counters.end())
                std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"ms\", \"per_beat_us\": %.3f}\n",
                            run.benchmark_name().c_str(), ms, ms * 1e3 / beats->second);
            else if (megabytes != run.counters.end())
                std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"ms\", \"per_megabyte_ms\": %.2f}\n",
                            run.benchmark_name().c_str(), ms, ms / megabytes->second);
            else if (files != run.counters.end())
                std::printf("{\"name\": \"%s\", \"value\": %.1f, \"unit\": \"ms\", \"per_file_us\": %.1f}\n",
                            run.benchmark_name().c_str(), ms, ms * 1e3 / files->second);
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(verifyClickTrack)->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(readSessionFile)->Arg(4)->Arg(100)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(listSessionFolder)->Arg(20'000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false"));
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
