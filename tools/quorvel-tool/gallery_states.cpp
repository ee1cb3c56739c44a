/*
 * Builds the two tables the gallery works from: the named states to picture, and the recipes for
 * the help screen's pictures. Each entry joins a name and a description to a function that takes a
 * GalleryDriver and brings the program into that state; nothing is driven or drawn while the
 * tables are built. The entries written here are joined with the lists the other screens supply,
 * in a fixed order. Both tables are made on the first call and handed out by reference afterwards.
 * Within a script the order of steps matters, because dialogs and panels show what was stored,
 * cached or switched off before they opened.
 */
#include "gallery_states.h"

#include "gallery_driver.h"

#include "app/main_window.h"

namespace quorvel::tool {

// Makes an entry for a state that plays, so that a caller need not fill in the fields that come
// before virtualTime in the struct. The arguments are taken by value and moved into the entry.
GalleryState virtualTimeState(QString name, QString shows, std::function<void(GalleryDriver&)> prepare, QList<QSize> sizes)
{
    // The braces fill the first three members by position, so this line depends on their order in
    // GalleryState. Members not set here or below keep their defaults, among them an empty running
    // version.
    GalleryState state { std::move(name), std::move(shows), std::move(prepare) };
    state.sizes = std::move(sizes);
    state.virtualTime = true;
    return state;
}

// The list is a function-local static: it is built once, on the first call, and the reference
// stays valid until the program ends.
const QList<GalleryState>& galleryStates()
{
    // This has to stay below the version the catalogue publishes, or the update states would have
    // no update to show. It is declared before the list because the list's entries copy it. In
    // those entries the two empty braces before it stand for the picture and the sizes.
    static const QString olderVersion = QStringLiteral("0.0.1");
    // A state's name selects it with --only and becomes part of its file name, so names have to be
    // unique across all the joined lists. Two states with the same name would write the same PNG
    // files.
    static const QList<GalleryState> states = QList<GalleryState> {
        { QStringLiteral("library"),
          QStringLiteral("the library online: banner, search bar, composer grid, both recent lists"),
          [](GalleryDriver& driver) { driver.openedEarlier(2); } },
        { QStringLiteral("library-offline"),
          QStringLiteral("the library offline: \" (offline)\" banner and the scores cached locally"),
          [](GalleryDriver& driver) {
              // The recent lists and the cache are filled while the program is online. Going
              // offline comes last, because from then on only the scores cached by that time can
              // be listed.
              driver.openedEarlier(2);
              driver.cacheLibrary();
              driver.setOnline(false);
          } },
        { QStringLiteral("library-loading"),
          QStringLiteral("the library while the service holds its answer back: \"L O A D I N G  L I B R A R Y\", "
                         "the ring and \"Cancel\""),
          [](GalleryDriver& driver) { driver.holdLibrary(); } },
        { QStringLiteral("library-unavailable"),
          QStringLiteral("the library when the service answers with an error: why, \"Retry\" and \"Show "
                         "downloaded scores\""),
          [](GalleryDriver& driver) { driver.failLibrary(); } },
        { QStringLiteral("library-search"),
          QStringLiteral("the search view for \"an\": matches under two composers, occurrences in bold"),
          [](GalleryDriver& driver) { driver.typeSearch(QStringLiteral("an")); } },
        { QStringLiteral("library-search-none"),
          QStringLiteral("the search view for a text nothing matches: the \"No scores found\" message"),
          [](GalleryDriver& driver) { driver.typeSearch(QStringLiteral("brahms")); } },
        { QStringLiteral("find-dialog"),
          QStringLiteral("the find-score dialog (F) over the library, with the matches for \"la\""),
          [](GalleryDriver& driver) { driver.openFindDialog(QStringLiteral("la")); } },
        // The update panel in the navigation panel. The catalogue publishes the build's own
        // version (quorvel-demo without --published-version); a program that says it runs an
        // older one is offered that version as an update.
        { QStringLiteral("up-to-date"),
          QStringLiteral("the update panel when the published version is the running one: up to date, support links"),
          [](GalleryDriver& driver) { driver.showUpdatePanel(); } },
        { QStringLiteral("update-offline"),
          QStringLiteral("the update panel offline: \"App is offline\", support links"),
          [](GalleryDriver& driver) {
              // The connection is dropped before the panel opens, so the panel comes up with the
              // offline message.
              driver.setOnline(false);
              driver.showUpdatePanel();
          } },
        { QStringLiteral("update-available"),
          QStringLiteral("an update offered to an older program: its version, release notes, \"Download update\""),
          [](GalleryDriver& driver) { driver.showUpdatePanel(); }, {}, {}, olderVersion },
        { QStringLiteral("update-downloading"),
          QStringLiteral("the installer download held a third of the way: \"Cancel update\" and the percentage"),
          [](GalleryDriver& driver) { driver.downloadUpdate(true); }, {}, {}, olderVersion },
        { QStringLiteral("update-downloaded"),
          QStringLiteral("the installer downloaded: \"File downloaded!\", the instructions and the message bar"),
          [](GalleryDriver& driver) { driver.downloadUpdate(false); }, {}, {}, olderVersion },
        { QStringLiteral("update-aborted"),
          QStringLiteral("the download cancelled: \"Download update\" again and \"Update aborted\""),
          [](GalleryDriver& driver) {
              // The argument true holds the download partway, which leaves a running download for
              // the next line to cancel. With false it would finish, as in update-downloaded, and
              // there would be nothing to abort.
              driver.downloadUpdate(true);
              driver.cancelUpdate();
          },
          {}, {}, olderVersion },
        { QStringLiteral("session-dialog"),
          QStringLiteral("the sessions dialog over the practice screen: three saved sessions of both kinds, the "
                         "offered name \"<score>_(Mov. 1, 2)\" and the practice kind"),
          [](GalleryDriver& driver) {
              // The playlist is filled first because the dialog forms its offered name from it:
              // two movements give the "(Mov. 1, 2)" at its end.
              driver.fillPlaylist(2);
              // The flag beside each name is the session's kind, with false for practice. The date
              // is fixed so that the picture does not change with the day it is made.
              driver.storeSessions({ { QStringLiteral("Slow practice, first movement"), false },
                                     { QStringLiteral("Run-through before the concert"), true },
                                     { QStringLiteral("Evening practice"), false } },
                                   QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
              driver.openSessionDialog();
          } },
        { QStringLiteral("session-dialog-many"),
          QStringLiteral("the sessions dialog with more sessions than one page, scrolled to its end: \"Show more "
                         "sessions\" below the first fifty"),
          [](GalleryDriver& driver) {
              driver.fillPlaylist(2);
              QList<QPair<QString, bool>> sessions;
              // 64 sessions are 14 more than the first page of fifty, enough for the button that
              // shows more. Every third one, starting with the first, gets the flag true, which
              // gives 22 of that kind and 42 practice sessions.
              for (int i = 0; i < 64; ++i)
                  sessions.append({ QStringLiteral("Run-through %1").arg(i + 1), i % 3 == 0 });
              driver.storeSessions(sessions, QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
              driver.openSessionDialog();
              // The position is a fraction of the list's height, so 1.0 is its end. The dialog has
              // to be open before it can be scrolled.
              driver.scrollSessionList(1.0);
          } },
        { QStringLiteral("session-dialog-empty"),
          QStringLiteral("the load-only sessions panel of an empty playlist: \"No saved sessions\", the three steps "
                         "and \"back to Library\""),
          [](GalleryDriver& driver) { driver.showEmptyPlaylistPanel(); } },
        { QStringLiteral("session-overwrite"),
          QStringLiteral("the \"Overwrite Session?\" question over the sessions dialog, for a name saved before as "
                         "practice"),
          [](GalleryDriver& driver) {
              driver.fillPlaylist(2);
              // The same name is stored once in each kind. The dialog starts with the practice
              // kind chosen, so saving under this name meets the practice session and raises the
              // question.
              driver.storeSessions({ { QStringLiteral("Evening practice"), false },
                                     { QStringLiteral("Evening practice"), true } },
                                   QDateTime(QDate(2025, 3, 1), QTime(18, 30)));
              driver.openSessionDialog();
              driver.typeAndSave(QStringLiteral("Evening practice"));
          } },
        { QStringLiteral("leave-save-question"),
          QStringLiteral("the \"Save Session?\" question on leaving the practice screen with unsaved changes"),
          [](GalleryDriver& driver) {
              // A playlist that has been filled but not saved counts as unsaved changes, and
              // without it there would be no question on leaving.
              driver.fillPlaylist(2);
              driver.askToSaveBeforeLeaving();
          } },
        { QStringLiteral("help-about"),
          QStringLiteral("the help screen on its first section: the tabs, \"About Quorvel\" and \"Next\""),
          [](GalleryDriver& driver) { driver.showHelp(QStringLiteral("about")); } },
        { QStringLiteral("help-shortcuts"),
          QStringLiteral("the help screen's keyboard shortcuts in two columns"),
          [](GalleryDriver& driver) { driver.showHelp(QStringLiteral("shortcuts")); } },
        { QStringLiteral("help-shortcuts-narrow"),
          QStringLiteral("the keyboard shortcuts in one column, in a window 860 pixels wide"),
          [](GalleryDriver& driver) {
              MainWindow& window = driver.app().window();
              // Only the width changes; the height stays as the picture's size set it. The window
              // is narrowed before the help screen is shown, so the shortcuts are laid out for 860
              // pixels from the start.
              window.resize(860, window.height());
              driver.showHelp(QStringLiteral("shortcuts"));
          } },
        { QStringLiteral("help-faq-open"),
          QStringLiteral("the help screen's FAQ with \"Can the app be used offline?\" opened"),
          [](GalleryDriver& driver) {
              driver.showHelp(QStringLiteral("faq"));
              // The question can be opened only once its section is showing, so this follows
              // showHelp.
              driver.expandFaq(1);
          } },
        { QStringLiteral("help-scrolled"),
          QStringLiteral("the help screen's navigation tour scrolled 600 pixels: the scroll-to-top button"),
          [](GalleryDriver& driver) {
              driver.showHelp(QStringLiteral("navigation"));
              // The scroll comes after the section is shown and goes far enough down for the
              // scroll-to-top button to appear.
              driver.scrollHelp(600);
          } },
    } + scoreGalleryStates() + practiceGalleryStates() + adminGalleryStates() + preferencesGalleryStates()
        + recorderGalleryStates() + practiceLogGalleryStates();
    return states;
}

const QList<HelpPictureRecipe>& helpPictureRecipes()
{
    // Built once like the states above. The names are those of the image files the help screen
    // loads, so renaming one means renaming the asset as well. The first recipe gives no area and
    // so shows the whole window: 1440×900 saved 1200 wide comes to 1200×750 when the proportions
    // are kept.
    static const QList<HelpPictureRecipe> recipes = QList<HelpPictureRecipe> {
        { QStringLiteral("library_score_progress"),
          QStringLiteral("the library with its composer grid and both recent lists"), QSize(1440, 900), 1200,
          [](GalleryDriver& driver) { driver.openedEarlier(3); } },
    } + scoreHelpPictureRecipes();
    return recipes;
}

} // namespace quorvel::tool
