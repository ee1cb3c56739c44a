// score_screen_ready_ms: from the press on a cached score of 200 sections (four movements of 50)
// in the library to the score screen with its panels laid out and painted. The program runs
// offline with the scores in its cache, as after an earlier visit; two such scores are opened
// in turn so that every press opens a score that is not open yet.
#include "actions/open_score.h"
#include "app/application.h"
#include "app/main_window.h"
#include "components/score/mvt_sections.h"
#include "components/score/score_section.h"
#include "components/score/score_sections.h"
#include "controllers/persistent_data_controller.h"
#include "platform/qt_scheduler.h"
#include "platform/reachability.h"
#include "platform/run_to_completion.h"
#include "layout/responsive_layout.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "screens/score_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace quorvel;

// Two generated scores go into the storage of a real application, and each iteration then returns
// to the library, opens one of them and pumps the event loop until the sections panel shows it.
// The document builder and the ready check are tied together by the section keys and by these two
// counts, so they have to change together. Only the part between the start of the clock and the
// repaint is reported as time.
constexpr int movementCount = 4;
// The ready check compares this with the length of the sections list, which is expected to hold
// one movement at a time: 50 entries, not 200.
constexpr int sectionsPerMovement = 50;

// Reports offline as soon as it is constructed, so the status is already known before anything
// awaits isReachable(), which gives the same answer.
class OfflineReachability final : public Reachability {
public:
    OfflineReachability() { _report(false); }
    QCoro::Task<bool> isReachable() override { co_return false; }
};

// Builds the JSON that InitScore::fromJson reads; only the id differs between the two scores, so
// both cost the same to open.
Json scoreDocument(const QString& id)
{
    const std::string sid = id.toStdString();
    Json movements = Json::array();
    for (int m = 1; m <= movementCount; ++m) {
        Json sections = Json::array();
        for (int s = 1; s <= sectionsPerMovement; ++s) {
            // The key is id, movement and section, both counted from 1: the first section of
            // bench-a is "bench-a-1-1", the text the ready check looks for. The id keeps keys
            // distinct across the two scores.
            sections.push_back({ { "_key", sid + "-" + std::to_string(m) + "-" + std::to_string(s) },
                                 { "_type", "section" },
                                 { "name", "Section_" + std::to_string(s) },
                                 { "movementIndex", m },
                                 { "tempoRangeFull", { 60, 96 } },
                                 { "step", 4 },
                                 { "defaultTempo", 72 },
                                 { "autoContinue", s % 2 == 0 },
                                 { "autoContinueMarker", 1.0 },
                                 { "defaultSectionLength", 8.0 },
                                 { "beatsPerBar", 4 },
                                 { "beatLength", 4 } });
        }
        movements.push_back({ { "_key", sid + "-mv-" + std::to_string(m) },
                              { "_type", "movement" },
                              { "score", { { "_type", "reference" }, { "_ref", sid } } },
                              { "index", m },
                              { "title", "Movement " + std::to_string(m) },
                              { "sections", sections } });
    }
    return { { "_id", sid },
             { "_type", "score" },
             { "_rev", "benchRev1" },
             { "_createdAt", "2026-11-20T10:00:00Z" },
             { "_updatedAt", "2026-11-20T10:00:00Z" },
             { "title", "Bench Concerto " + sid },
             { "shortTitle", "Bench " + sid },
             { "composer", "Bench Composer" },
             { "instrument", "piano" },
             { "pathName", "Bench" },
             { "slug", sid },
             { "complete", 100 },
             { "ready", true },
             { "movements", movements } };
}

void score_screen_ready_ms(benchmark::State& state)
{
    // Declared before the application so that it is destroyed after it: the folder must exist for
    // as long as the application may use its files.
    QTemporaryDir documents;
    Settings settings;
    settings.documentsDir = documents.path();
    // Addresses are needed to set a score up; offline, nothing is asked of them.
    settings.storageBase = QStringLiteral("http://127.0.0.1:9/storage/");
    settings.imageCdnBase = QStringLiteral("http://127.0.0.1:9/images/");
    Application app(settings, Application::Options {
        .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
        .reachability = std::make_unique<OfflineReachability>(),
        .scheduler = std::make_unique<QtScheduler>(),
        .browser = {},
    });
    app.window().resize(1440, 900);
    // Handles the events of the resize now, outside the measured time.
    QCoreApplication::processEvents();

    QList<LibraryItem> items;
    for (const QString& id : { QStringLiteral("bench-a"), QStringLiteral("bench-b") }) {
        Result<InitScore> document = InitScore::fromJson(scoreDocument(id));
        if (!document) {
            state.SkipWithError(document.error().toStdString().c_str());
            return;
        }
        (void)runToCompletion(app.storage().writeScoreData(id, *document));
        LibraryItem item;
        item.id = id;
        // Equal to the "_rev" of the stored document, so item and cached score carry the same
        // revision.
        item.rev = QStringLiteral("benchRev1");
        item.shortTitle = QStringLiteral("Bench ") + id;
        items.append(item);
    }

    AppContext& context = app.context();
    // Fetched once before the loop, so building the screen is not part of the figure. The cast is
    // unchecked and relies on the score index giving a ScoreScreen.
    auto* screen = static_cast<ScoreScreen*>(app.layout().screenStack().buildScreen(NavigationProvider::score));
    size_t next = 0;
    for (auto _ : state) {
        // Going back to the library, and the events this causes, happen before the clock starts.
        context.navigation.setNavigationIndex(NavigationProvider::library);
        QCoreApplication::processEvents();
        // Alternates 0, 1, 0, 1: bench-a, bench-b, bench-a and so on.
        const LibraryItem& item = items.at(next++ % items.size());
        QElapsedTimer clock;
        clock.start();
        (void)runToCompletion(openScoreFromLibrary({ context.score, context.library, context.navigation }, item,
                                                   OpenedFrom::grid));
        // The movement is opened in the background; the panels are ready once its sections show.
        const QString firstKey = item.id + QStringLiteral("-1-1");
        // The size test comes first because first() must not be called on an empty list. Size
        // alone is not enough: the score opened before also shows 50 sections, so the key tells
        // the new one from the old.
        auto ready = [&] {
            const QList<ScoreSection*>& shown = screen->panels()->sections()->sections();
            return shown.size() == sectionsPerMovement && shown.first()->key() == firstKey
                && context.score.currentSectionKey() == firstKey;
        };
        // Polls without sleeping, so no wait interval is added to the result; after 30 seconds it
        // gives up.
        while (!ready() && clock.elapsed() < 30000)
            QCoreApplication::processEvents();
        // repaint() paints at once instead of queuing an update, which puts the painting inside
        // the measured time.
        app.window().repaint();
        // Manual time is given in seconds: 250,000,000 ns becomes 0.25 and is shown as 250 ms.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        // Checked again because the loop also ends on the timeout, whose time must not count as a
        // result.
        if (!ready())
            state.SkipWithError("the score's panels did not show");
    }
}

} // namespace

// Each repetition calls the function anew, with a fresh folder and application, and its ten
// iterations open each score five times.
BENCHMARK(score_screen_ready_ms)->UseManualTime()->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
