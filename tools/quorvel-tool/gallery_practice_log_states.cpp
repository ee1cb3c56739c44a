// The gallery states of the practice log on the score screen: the section rows with the week's
// minutes and highest clean tempos, the Practice panel with four weeks of practice (and scrolled
// to the tempo charts), the panel before anything was practised, the reset question, and the
// message of a log that could not be read and was set aside.
#include "gallery_driver.h"
#include "gallery_states.h"

#include "actions/open_score.h"
#include "app/main_window.h"
#include "components/app_context.h"
#include "components/score/practice_panel.h"
#include "controllers/persistent_data_controller.h"
#include "controllers/practice_log_store.h"
#include "platform/run_to_completion.h"
#include "providers/library_provider.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"
#include "screens/score_screen.h"
#include "services/score_setup.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

namespace quorvel::tool {

namespace {

const QString kConcerto = QStringLiteral("Violin Concerto No. 2");

std::optional<LibraryItem> concertoItem(GalleryDriver& driver)
{
    for (const LibraryItem& item : driver.context().library.library()) {
        if (item.shortTitle == kConcerto)
            return item;
    }
    return std::nullopt;
}

ScoreScreen& logScoreScreen(GalleryDriver& driver)
{
    return *driver.app().window().findChild<ScoreScreen*>();
}

// Four weeks of a soloist's practice up to today: most days, the first movement's sections
// climbing towards their highest tempo, the slow movement now and then.
PracticeLog fourWeeks(const Score& score, const QDate& today)
{
    PracticeLog log(score.id);
    // Minutes on each of the 27 days before today and today, oldest first; 0 for a day off.
    const int minutes[] = { 22, 0, 31, 18, 0, 40, 25, 0, 12, 35, 28, 0, 0, 45,
                            30, 26, 0, 38, 20, 33, 0, 27, 41, 0, 36, 29, 44, 24 };
    const int days = int(std::size(minutes));
    for (int i = 0; i < days; ++i) {
        if (minutes[i] == 0)
            continue;
        const QDate day = today.addDays(i - (days - 1));
        // How far the weeks have come, 0 to 1.
        const double progress = double(i) / (days - 1);
        int movementIndex = 0;
        for (const Movement& movement : score.setupMovements) {
            const bool slow = movementIndex++ > 0;
            // The slow movement every fourth day.
            if (slow && i % 4 != 1)
                continue;
            int sectionIndex = 0;
            for (const Section& section : movement.setupSections) {
                if (section.tempoRange.isEmpty())
                    continue;
                const QList<int>& tempos = section.tempoRange;
                // Each section starts lower and climbs less than the one before it.
                const double reach = std::clamp(progress * (1.0 - 0.2 * sectionIndex) + 0.15, 0.0, 1.0);
                const int top = tempos.at(int(reach * (tempos.size() - 1)));
                const int below = tempos.at(std::max(0, int(reach * (tempos.size() - 1)) - 1));
                const qint64 share = qint64(minutes[i]) * 60000 / (slow ? 6 : 3) / (sectionIndex + 1);
                PracticePass pass;
                pass.movementKey = movement.key;
                pass.sectionKey = section.key;
                pass.day = day;
                pass.playedMs = { { below, share / 2 }, { top, share - share / 2 } };
                pass.passTempo = below;
                pass.clean = true;
                log.addPass(pass);
                // The top tempo clean on two days out of three; a pass that broke down on the others.
                PracticePass attempt = pass;
                attempt.playedMs = {};
                attempt.passTempo = top;
                attempt.clean = (i + sectionIndex) % 3 != 0;
                log.addPass(attempt);
                ++sectionIndex;
            }
        }
    }
    return log;
}

// Writes the log of the concerto as the program keeps it, before the score is opened.
void writeLog(GalleryDriver& driver, const std::function<PracticeLog(const Score&)>& make)
{
    const std::optional<LibraryItem> item = concertoItem(driver);
    if (!item)
        return;
    // The score is read and set up here, not opened: opening it would read its log at once.
    PersistentDataController& storage = driver.app().storage();
    const Result<std::optional<InitScore>> document = runToCompletion(storage.readScoreData(item->id));
    if (!document || !document->has_value())
        return;
    const Result<Score> score = setupScore(**document, storage.addresses());
    if (!score)
        return;
    const PracticeLogStore store(storage.rootPath());
    (void)store.write(make(*score));
}

void openConcerto(GalleryDriver& driver)
{
    const std::optional<LibraryItem> item = concertoItem(driver);
    if (!item)
        return;
    AppContext& context = driver.context();
    (void)runToCompletion(openScoreFromLibrary({ context.score, context.library, context.navigation }, *item, OpenedFrom::grid));
    GalleryDriver::waitFor([&] {
        const std::optional<Score>& score = context.score.currentScore();
        const std::optional<Section>& section = context.score.currentSection();
        return score && context.practiceLog.log(score->id) && !context.score.isLoading() && section
            && (!section->sectionImage || context.score.sectionImageFile());
    });
}

void showPanel(GalleryDriver& driver)
{
    logScoreScreen(driver).showPractice();
    QCoreApplication::processEvents();
}

} // namespace

QList<GalleryState> practiceLogGalleryStates()
{
    const auto practised = [](GalleryDriver& driver) {
        writeLog(driver, [](const Score& score) { return fourWeeks(score, QDate::currentDate()); });
        openConcerto(driver);
    };
    return {
        { QStringLiteral("score-practice"),
          QStringLiteral("the violin concerto after four weeks of practice: every section's minutes this week and "
                         "highest clean tempo under its name"),
          practised },
        { QStringLiteral("score-practice-panel"),
          QStringLiteral("the Practice panel of the violin concerto: the totals, the minutes of each day of the last "
                         "four weeks, and the first tempo charts"),
          [practised](GalleryDriver& driver) {
              practised(driver);
              showPanel(driver);
          } },
        { QStringLiteral("score-practice-panel-tempos"),
          QStringLiteral("the Practice panel scrolled to the tempo charts: each section's highest clean tempo by day "
                         "against its recorded tempos, with its sentence"),
          [practised](GalleryDriver& driver) {
              practised(driver);
              showPanel(driver);
              auto* scroll = logScoreScreen(driver).practicePanel()->findChild<QScrollArea*>(QStringLiteral("practiceScroll"));
              // The charts are laid out once the panel is shown.
              QCoreApplication::processEvents();
              scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
          } },
        { QStringLiteral("score-practice-empty"),
          QStringLiteral("the Practice panel before anything was practised: what will show there, and the two "
                         "commands faint"),
          [](GalleryDriver& driver) {
              openConcerto(driver);
              showPanel(driver);
          } },
        { QStringLiteral("score-practice-reset"),
          QStringLiteral("\"Reset the practice log?\" over the Practice panel, with what would go"),
          [practised](GalleryDriver& driver) {
              practised(driver);
              showPanel(driver);
              logScoreScreen(driver).practicePanel()->askToReset();
          } },
        { QStringLiteral("score-practice-set-aside"),
          QStringLiteral("a practice log that could not be read: it was kept under another name, a new one begun, "
                         "and the window says so"),
          [](GalleryDriver& driver) {
              const std::optional<LibraryItem> item = concertoItem(driver);
              if (!item)
                  return;
              const QString folder = driver.app().storage().rootPath() + u'/' + item->id;
              QDir().mkpath(folder);
              QFile file(folder + u'/' + QString(PracticeLogStore::kFileName));
              if (file.open(QIODevice::WriteOnly))
                  file.write("{\"version\": 1, \"scoreId\": \"cut short");
              file.close();
              openConcerto(driver);
          } },
    };
}

} // namespace quorvel::tool
