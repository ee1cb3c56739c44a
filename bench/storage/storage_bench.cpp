// Figures for the storage paths a user waits on: opening a cached 200-section score (read,
// decode on the workers, set-up), indexing a 500-score library, both from memory and from the
// cached documents of an offline start, and the check every use of a cached recording makes
// against its verification record, for the 100 recordings of a large session. Prints one JSON
// line per figure: the median.
#include "controllers/cache_verification.h"
#include "controllers/persistent_data_controller.h"
#include "models/json_writer.h"
#include "platform/http_reachability.h"
#include "platform/qt_scheduler.h"
#include "providers/library_index.h"
#include "services/score_setup.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace quorvel;

// Builds one score in the JSON form that the models parse. Movements count from 1 and sections
// from 0, so the first section of movement 2 is named "S0" and has the key "k2-S0". A movement
// count of 0 is valid and gives a score without sections, which libraryItems uses.
Json scoreDocument(const QString& id, int movements, int sectionsPerMovement, int composer)
{
    Json doc = { { "_id", id.toStdString() }, { "_rev", "rev1" }, { "_updatedAt", "2026-11-20T10:00:00Z" },
                 { "title", "Concerto " + id.toStdString() }, { "shortTitle", id.toStdString() },
                 { "composer", "Composer " + std::to_string(composer) }, { "instrument", "violin" },
                 { "pathName", "BenchScore" }, { "slug", "bench-score" }, { "layers", { "s", "w", "b" } },
                 { "complete", 100 }, { "ready", true } };
    // Set before the loop so that a score with no movements still carries an empty array instead
    // of lacking the member.
    doc["movements"] = Json::array();
    for (int m = 1; m <= movements; ++m) {
        Json movement = { { "score", { { "_ref", id.toStdString() } } }, { "index", m }, { "_key", "mv" + std::to_string(m) },
                          { "title", "Movement" }, { "renderTail", 4 } };
        movement["sections"] = Json::array();
        for (int s = 0; s < sectionsPerMovement; ++s) {
            const std::string name = "S" + std::to_string(s);
            movement["sections"].push_back(
                { { "name", name }, { "movementIndex", m }, { "_key", "k" + std::to_string(m) + "-" + name },
                  { "tempoRangeFull", { 50, 90 } }, { "step", 5 }, { "defaultTempo", 70 },
                  { "tempoRangeLayers", { 60, 80 } }, { "layerStep", 5 }, { "layers", { "s", "w", "b" } },
                  { "autoContinue", true }, { "autoContinueMarker", 31.25 }, { "defaultSectionLength", 34.5 },
                  { "metronomeAvailable", true }, { "beatsPerBar", 4 }, { "beatLength", 4 },
                  { "sectionImage", { { "_type", "image" }, { "asset", { { "_ref", "image-0a1b2c3d-1920x1080-png" } } } } } });
        }
        // push_back stores a copy, so the movement goes in only after its sections are complete.
        doc["movements"].push_back(movement);
    }
    return doc;
}

// Members are destroyed in reverse order: the controller goes before the reachability, scheduler
// and client it was built on, and the temporary folder is removed last.
struct Fixture {
    QTemporaryDir documents;
    HttpClient http;
    QtScheduler scheduler;
    std::unique_ptr<HttpReachability> reachability;
    std::unique_ptr<PersistentDataController> storage;

    Fixture()
    {
        Settings settings;
        settings.storageBase = "https://storage.example/storage/v1/object/public/";
        settings.imageCdnBase = "https://cdn.example/images/demo/production/";
        settings.documentsDir = documents.path();
        reachability = std::make_unique<HttpReachability>(QString(), scheduler);
        storage = std::make_unique<PersistentDataController>(http, settings, *reachability);
    }

    // Writes the file directly instead of through the controller. The document passes through
    // InitScore first, so the file holds the model's own output; doc must therefore be one that
    // InitScore accepts.
    void cache(const QString& id, const Json& doc)
    {
        QDir().mkpath(documents.path() + "/quorvel");
        // The id follows a fixed prefix: "score-7" is kept as quorvel/score_score-7.json.
        QFile file(documents.path() + "/quorvel/score_" + id + ".json");
        file.open(QIODevice::WriteOnly);
        file.write(compactJson(InitScore::fromJson(doc)->toJson()));
    }
};

// The id is taken by value so that the coroutine keeps its own copy while suspended. The storage
// is only referenced and must outlive the task, which waitFor ensures by blocking until it ends.
QCoro::Task<int> openCached(PersistentDataController& storage, QString id)
{
    const Result<std::optional<InitScore>> document = co_await storage.readScoreData(id);
    // The first star opens the Result, the second the optional inside it, so the score has to be
    // in the cache already.
    const Result<Score> score = setupScore(**document, storage.addresses());
    co_return int(score->setupMovements.size());
}

QCoro::Task<int> readLocalLibrary(PersistentDataController& storage)
{
    const Result<QList<LibraryItem>> items = co_await storage.getLocalLibrary();
    co_return int(libraryIndex(*items).composers.size());
}

void openCachedScore200(benchmark::State& state)
{
    Fixture fixture;
    // Ten movements of 20 sections make the 200. The file is written once, outside the timed loop,
    // and each iteration reads it again.
    fixture.cache("bench-score", scoreDocument("bench-score", 10, 20, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(openCached(*fixture.storage, "bench-score")));
}

// Composers repeat every 60 items: of 500 scores, composers 0 to 19 get nine each and the other 40
// get eight.
QList<LibraryItem> libraryItems(int count)
{
    QList<LibraryItem> items;
    for (int i = 0; i < count; ++i)
        items.append(*LibraryItem::fromJson(scoreDocument(QString("score-%1").arg(i), 0, 0, i % 60)));
    return items;
}

void indexLibrary500(benchmark::State& state)
{
    const QList<LibraryItem> items = libraryItems(500);
    for (auto _ : state)
        benchmark::DoNotOptimize(libraryIndex(items));
}

void localLibrary500(benchmark::State& state)
{
    Fixture fixture;
    for (int i = 0; i < 500; ++i) {
        const QString id = QString("score-%1").arg(i);
        // Each document has 3 x 8 = 24 sections, so one pass over the library covers 12,000 of
        // them.
        fixture.cache(id, scoreDocument(id, 3, 8, i % 60));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(readLocalLibrary(*fixture.storage)));
}

void checkCachedRecordings100(benchmark::State& state)
{
    QTemporaryDir directory;
    QStringList files;
    for (int i = 0; i < 100; ++i) {
        const QString path = directory.filePath(QString("recording-%1.mp3").arg(i));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // Each file is filled with its own byte value, so no two recordings have the same content.
        file.write(QByteArray(64 * 1024, char(i)));
        // Closing flushes the buffered bytes, so the record is made from the whole file.
        file.close();
        if (!writeVerificationRecord(path, CachedKind::recording))
            std::abort();
        files.append(path);
    }
    // One iteration checks all 100 files, so the figure is for the set, not for a single
    // recording.
    for (auto _ : state) {
        for (const QString& path : std::as_const(files))
            benchmark::DoNotOptimize(checkCachedFile(path, CachedKind::recording));
    }
}

// Prints the median of every benchmark as {"name", "value", "unit"} in milliseconds.
class MedianReporter : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the run go on; printing nothing here keeps the output to JSON lines.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            // Dividing by the unit's multiplier gives seconds, then 1e3 gives milliseconds: 12.5
            // in a millisecond benchmark becomes 0.0125 s and then 12.5 again. The result stays
            // right if a benchmark changes its unit.
            const double ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"ms\"}\n", run.run_name.function_name.c_str(), ms);
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(openCachedScore200)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(indexLibrary500)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(localLibrary500)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(checkCachedRecordings100)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->MinTime(0.2);

int main(int argc, char** argv)
{
    // The application object has to exist before the benchmarks run, because waitFor spins a Qt
    // event loop.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false"));
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
