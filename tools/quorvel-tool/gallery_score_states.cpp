// The score screen's gallery states: the open score on the desktop and tablet layouts, a cached
// copy that cannot be read, an update on offer, offline, a section without a page image, the
// replace prompt and a whole-score download under way.
#include "gallery_driver.h"
#include "gallery_states.h"

#include "actions/open_score.h"
#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/score/mvt_sections.h"
#include "components/score/mvt_sections_head.h"
#include "components/score/score_navigation.h"
#include "components/score/score_movement.h"
#include "components/score/score_movements.h"
#include "components/score/score_sections.h"
#include "components/score/score_section.h"
#include "app/main_window.h"
#include "controllers/persistent_data_controller.h"
#include "platform/run_to_completion.h"
#include "providers/library_provider.h"
#include "layout/responsive_layout.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "providers/tuning_provider.h"
#include "screens/score_screen.h"

#include <QFile>
#include <QTest>

namespace quorvel::tool {

namespace {

// These titles have to equal the catalogue's short titles exactly. When one no longer matches,
// openScore returns without opening anything, and the states built on it show whatever screen was
// there before.
const QString violinConcerto = QStringLiteral("Violin Concerto No. 2");
const QString lasSalinas = QStringLiteral("Las Salinas");

// Returns a copy of the first item whose short title is equal, case included, or nothing when the
// library has none. Because it is a copy, openScore can put another revision into it without
// changing the library's own list.
std::optional<LibraryItem> libraryItem(GalleryDriver& driver, const QString& shortTitle)
{
    for (const LibraryItem& item : driver.context().library.library()) {
        if (item.shortTitle == shortTitle)
            return item;
    }
    return std::nullopt;
}

// The cast is unchecked, so it holds only as long as the screen stack builds a ScoreScreen for
// this index. Callers ask again for each step rather than keep the reference.
ScoreScreen& scoreScreen(GalleryDriver& driver)
{
    return *static_cast<ScoreScreen*>(driver.app().layout().screenStack().buildScreen(NavigationProvider::score));
}

// Waits until the current section's page image is there (or the section has none).
void waitForImage(GalleryDriver& driver)
{
    ScoreProvider& score = driver.context().score;
    // Loading has to be over, a section has to be current, and its page file has to be there if it
    // names an image. The section is read afresh on each check because it can change while the
    // score loads. A section without an image passes at once, which score-no-image depends on.
    // With no current section the condition stays false, so a load that is meant to fail must not
    // go through here.
    GalleryDriver::waitFor([&] {
        const std::optional<Section>& section = score.currentSection();
        return !score.isLoading() && section && (!section->sectionImage || score.sectionImageFile());
    });
}

// Opens the score from the library as a click on its card does, with the revision the library
// lists (or another one, as the library lists it after a new revision was published).
void openScore(GalleryDriver& driver, const QString& shortTitle, const QString& revision = {})
{
    std::optional<LibraryItem> item = libraryItem(driver, shortTitle);
    if (!item)
        return;
    // An empty revision keeps the listed one. Any other text replaces it in the copy only, which
    // makes the library appear to list a revision that the cached score does not have.
    if (!revision.isEmpty())
        item->rev = revision;
    AppContext& context = driver.context();
    (void)runToCompletion(openScoreFromLibrary({ context.score, context.library, context.navigation }, *item, OpenedFrom::grid));
    waitForImage(driver);
}

// Clicks the playlist button of a movement's row with a real mouse event, so the widget's own
// handling runs as it does for a user. Positions count from 0, and one past the last row does
// nothing. Negative positions are not checked for. The score has to be open already, since the
// rows come from it.
void clickMovementButton(GalleryDriver& driver, int position)
{
    const QList<ScoreMovement*>& rows = scoreScreen(driver).panels()->movements()->movements();
    if (position < rows.size())
        QTest::mouseClick(rows.at(position)->playlistButton(), Qt::LeftButton);
}

// Switches the movement through the provider instead of a click, then waits because the change
// brings another section and with it another page image. The position counts from 0 and is passed
// on without a range check.
void chooseMovement(GalleryDriver& driver, int position)
{
    (void)runToCompletion(driver.context().score.setMovementIndex(position));
    waitForImage(driver);
}

// Clicks a section row of the movement being shown, so chooseMovement has to come first when
// another movement is wanted. In score-tablet, movement 1 and then section 1 give section "b" of
// the second movement.
void chooseSection(GalleryDriver& driver, int position)
{
    const QList<ScoreSection*>& sections = scoreScreen(driver).panels()->sections()->sections();
    if (position < sections.size())
        QTest::mouseClick(sections.at(position), Qt::LeftButton);
    // The wait runs even when the position was past the end and nothing was clicked; it then
    // checks the section that was current before.
    waitForImage(driver);
}

} // namespace

// Each script opens the scores it needs itself and relies on no other state having run before it.
// The entries are filled by position: name, description, script, then picture and sizes, so
// score-tablet needs an empty pair of braces for the picture to reach its sizes. None of these
// states sets virtual time.
QList<GalleryState> scoreGalleryStates()
{
    return {
        { QStringLiteral("score"),
          QStringLiteral("the violin concerto open on the score screen, its first movement ticked for the playlist "
                         "(\"Start Session\"), its first section's page"),
          [](GalleryDriver& driver) {
              // The score is opened first because the movement rows that the next step clicks
              // belong to it.
              openScore(driver, violinConcerto);
              clickMovementButton(driver, 0);
          } },
        { QStringLiteral("score-tuning"),
          QStringLiteral("the violin concerto with a tuning of its own: \"A = 442 Hz\" in the score's Tuning list and "
                         "in the status bar"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              clickMovementButton(driver, 0);
              AppContext& context = driver.context();
              // The tuning is kept per score, so the score has to be open for its id to be known.
              // The id is optional, and an empty one is passed when no score is current.
              context.tuning.setScoreTuning(context.score.currentScoreId().value_or(QString()), Tuning { 442 });
          } },
        { QStringLiteral("score-tablet"),
          QStringLiteral("the tablet form: second movement shown, its section \"b\" chosen, the image part below; the "
                         "playlist holds the first movement only, so \"Start\" is faint"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              // The first movement is ticked while it is the one shown, and only then does the
              // view move on to the second. The playlist and the view therefore differ, which is
              // what makes the start button faint.
              clickMovementButton(driver, 0);
              chooseMovement(driver, 1);
              chooseSection(driver, 1);
          },
          {},
          { QSize(980, 700), QSize(820, 640) } },
        { QStringLiteral("score-unreadable"),
          QStringLiteral("a cached copy that could not be read and that the service does not have: the problem and "
                         "\"Delete local copy\""),
          [](GalleryDriver& driver) {
              // The broken copy has to lie in the program's own storage. Without a root directory
              // there is nowhere to put it, and the state is left unprepared.
              const Result<QString> root = driver.app().storage().rootDirectory();
              if (!root)
                  return;
              // The file name carries the same id as the item made below. If the two differed,
              // opening the item would not meet this file. The text written to it breaks off
              // inside its first value, so it cannot be parsed as JSON.
              QFile broken(*root + QStringLiteral("/score_gallery-withdrawn.json"));
              if (broken.open(QIODevice::WriteOnly))
                  broken.write("{\"_id\": \"gallery-with");
              // Closing writes out the buffered bytes, so the file is complete on disk before the
              // score is opened.
              broken.close();
              // The item is made by hand because the library has no entry for this score. It
              // carries only an id and a revision.
              LibraryItem item;
              item.id = QStringLiteral("gallery-withdrawn");
              item.rev = QStringLiteral("r1");
              // The score is opened directly and not through openScore, which would look the title
              // up in the library and then wait for a section that this failed load does not
              // bring.
              AppContext& context = driver.context();
              (void)runToCompletion(openScoreFromLibrary({ context.score, context.library, context.navigation }, item,
                                                         OpenedFrom::grid));
          } },
        { QStringLiteral("score-update-available"),
          QStringLiteral("the library lists a newer revision than the cached copy: the turning red update button and "
                         "\"Update available\""),
          [](GalleryDriver& driver) {
              // The first opening leaves a cached copy with the listed revision. The second comes
              // with a different one, and the disagreement between the two is what brings up the
              // update. Without the first there would be no older copy to compare with.
              openScore(driver, violinConcerto);
              driver.context().navigation.setNavigationIndex(NavigationProvider::library);
              openScore(driver, violinConcerto, QStringLiteral("a-newer-revision"));
          } },
        { QStringLiteral("score-offline"),
          QStringLiteral("offline: the download group faint at 40 %, and a section whose page could not be fetched "
                         "(\"Image is not available, app is offline\"; the file cleared on the holder for the "
                         "picture, as the gallery's service stays reachable)"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              // The score is opened while the service can still be used, and the connection is
              // dropped only afterwards.
              driver.setOnline(false);
              driver.context().navigation.setScoreScreen();
              // The section is index 2, the third one, and QList::at does not accept an index past
              // the end, so the movement shown needs at least three sections. The change of
              // section runs to its end before the file is cleared; in the other order the
              // arriving page would fill it again.
              AppContext& context = driver.context();
              (void)runToCompletion(context.score.setCurrentSection(context.score.currentSections().at(2).key));
              // The gallery's service stays reachable, so the page did arrive; offline its fetch
              // fails and leaves no file, as here.
              context.score.setSectionImageFile(std::nullopt);
          } },
        { QStringLiteral("score-no-image"),
          QStringLiteral("Las Salinas, whose third section has no page image yet (the cached document edited so for "
                         "the picture): \"No image yet\""),
          [](GalleryDriver& driver) {
              std::optional<LibraryItem> item = libraryItem(driver, lasSalinas);
              if (!item)
                  return;
              PersistentDataController& storage = driver.app().storage();
              // Two things can be missing: the read itself can fail, or it can succeed and find no
              // document. Either one ends the script before the document is used.
              Result<std::optional<InitScore>> document = runToCompletion(storage.readScoreData(item->id));
              if (!document || !document->has_value())
                  return;
              InitScore edited = **document;
              // Index 2 is the third section of the first movement, the same one chooseSection
              // picks below. With the image removed, waitForImage has no file to wait for there.
              edited.movements[0].sections[2].sectionImage.reset();
              (void)runToCompletion(storage.writeScoreData(item->id, edited));
              // The edited document is written before the score is opened, so that opening finds
              // the version without the image.
              openScore(driver, lasSalinas);
              chooseSection(driver, 2);
          } },
        { QStringLiteral("score-replace-prompt"),
          QStringLiteral("the replace prompt: the playlist holds a movement of the violin concerto and a movement of "
                         "Las Salinas was offered"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              clickMovementButton(driver, 0);
              driver.context().navigation.setNavigationIndex(NavigationProvider::library);
              // The playlist keeps the concerto's movement while the other score opens. The last
              // click then offers a movement of a different score, which brings up the prompt
              // instead of simply adding it.
              openScore(driver, lasSalinas);
              clickMovementButton(driver, 0);
          } },
        { QStringLiteral("score-downloading"),
          QStringLiteral("a whole-score download for offline use under way, the service holding back one recording: the "
                         "files and bytes so far, Cancel, and the ring behind the download button"),
          [](GalleryDriver& driver) {
              // downloadScore is given no title, so the score opened here is the one it works on.
              // The three download states differ only in how the service behaves: it holds a
              // recording back, delivers every file or refuses one.
              openScore(driver, violinConcerto);
              driver.downloadScore(GalleryDriver::ScoreDownload::held);
          } },
        { QStringLiteral("score-ready-offline"),
          QStringLiteral("the whole-score download ended with every file here: \"Ready offline\" with the files and bytes"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              driver.downloadScore(GalleryDriver::ScoreDownload::whole);
          } },
        { QStringLiteral("library-ready-offline"),
          QStringLiteral("the library after the violin concerto was downloaded whole: its card with the green check"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              driver.downloadScore(GalleryDriver::ScoreDownload::whole);
              // The library is shown only after the whole download, since the card's check depends
              // on every file being there.
              driver.context().navigation.setNavigationIndex(NavigationProvider::library);
          } },
        { QStringLiteral("score-download-failed"),
          QStringLiteral("the whole-score download ended without a recording the service refused: why, and Retry"),
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              driver.downloadScore(GalleryDriver::ScoreDownload::refused);
          } },
    };
}

// The help screen's pictures of the score screen, each a part of the window at 1440×900 with a
// margin around it.
QList<HelpPictureRecipe> scoreHelpPictureRecipes()
{
    // Gives a widget's rectangle in window coordinates with 16 pixels added on each side: one at
    // (100, 200) measuring 300×400 becomes (84, 184) measuring 332×432. A missing widget gives an
    // empty rectangle, which drops out when it is united with another. The result is not cut to
    // the window, so near an edge it can reach beyond it.
    const auto around = [](QWidget* widget, GalleryDriver& driver) {
        if (!widget)
            return QRect();
        const QRect rect(widget->mapTo(&driver.app().window(), QPoint(0, 0)), widget->size());
        return rect.adjusted(-16, -16, 16, 16);
    };
    // The number after the window size is the width of the saved picture. The area functions
    // measure widgets as they are laid out at that moment, so their rectangles are right only
    // after the entry's own script has run.
    return {
        { QStringLiteral("score_movements"),
          QStringLiteral("the score screen's movements, the first one ticked for the playlist"), QSize(1440, 900), 700,
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              clickMovementButton(driver, 0);
          },
          [around](GalleryDriver& driver) { return around(scoreScreen(driver).panels()->movements(), driver); } },
        { QStringLiteral("score_sections"),
          QStringLiteral("the score screen's sections of the first movement, the second one chosen, and its page"), QSize(1440, 900), 700,
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              chooseSection(driver, 1);
          },
          [around](GalleryDriver& driver) {
              MvtSections* panels = scoreScreen(driver).panels();
              // The union is the smallest rectangle around both parts, so whatever lies between
              // them is in the picture too.
              return around(panels->sections(), driver).united(around(panels->imagePart(), driver));
          } },
        { QStringLiteral("score_download_update"),
          QStringLiteral("the score screen's head with the download button and the update offered"), QSize(1440, 900), 900,
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              driver.context().navigation.setNavigationIndex(NavigationProvider::library);
              openScore(driver, violinConcerto, QStringLiteral("a-newer-revision"));
          },
          [around](GalleryDriver& driver) {
              ScoreScreen& screen = scoreScreen(driver);
              return around(screen.navigationRow(), driver).united(around(screen.head(), driver));
          } },
        { QStringLiteral("score_add_movements"),
          QStringLiteral("the score screen with both movements in the playlist and \"Start Session\""), QSize(1440, 900), 900,
          [](GalleryDriver& driver) {
              openScore(driver, violinConcerto);
              clickMovementButton(driver, 0);
              // Both movements belong to the same score, so the second joins the first in the
              // playlist.
              clickMovementButton(driver, 1);
          },
          [around](GalleryDriver& driver) {
              ScoreScreen& screen = scoreScreen(driver);
              return around(screen.head(), driver).united(around(screen.panels()->movements(), driver));
          } },
    };
}

} // namespace quorvel::tool
