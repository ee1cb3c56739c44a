// The gallery driver's way to the session dialogs: a playlist of a real score, saved sessions
// of it, and the practice screen's three places that open the sessions panel.
#include "gallery_driver.h"

#include "actions/open_score.h"
#include "app/main_window.h"
#include "components/sessions/save_load_session_dialog.h"
#include "components/sessions/session_dialogs.h"
#include "controllers/persistent_data_controller.h"
#include "layout/responsive_layout.h"
#include "platform/run_to_completion.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "screens/performance_screen.h"

#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>

namespace quorvel::tool {

// Fills the playlist from a real score, writes saved sessions of it to disk, and works the session
// dialogs through their widgets. The playlist has to be filled before sessions are stored, because
// their score id and sections are read from it; without a current score nothing is written. The
// dialog steps act on what is visible, so the dialog must be open before its list is scrolled or a
// name is typed.
void GalleryDriver::fillPlaylist(int movements)
{
    AppContext& holders = context();
    for (const LibraryItem& item : holders.library.library()) {
        const std::optional<Score> score = runToCompletion(openScoreFromLibrary(
            OpenScoreHolders { holders.score, holders.library, holders.navigation }, item, OpenedFrom::grid));
        // The number of movements is known only once a score is open, so scores that are passed
        // over have been opened too, and the search ends at the first that fits.
        if (!score || score->setupMovements.size() < movements)
            continue;
        // All of the score's movements go in, not just the number asked for: with 2 asked and 3 in
        // the score, 3 are added.
        for (const Movement& movement : score->setupMovements)
            holders.playlist.addMovement(*score, movement);
        // The sections are read from the built playlist, so building comes before the choice of
        // the current one. first() needs at least one section there.
        holders.playlist.buildPlaylist(*score);
        holders.playlist.setCurrentSectionByKey(holders.playlist.playlist().sections().first().key);
        break;
    }
    // Reached also when no score fits; the practice screen then opens with whatever the playlist
    // held before.
    holders.navigation.setNavigationIndex(NavigationProvider::practice);
    _settle();
}

void GalleryDriver::storeSessions(const QList<QPair<QString, bool>>& sessions, const QDateTime& first)
{
    const Result<QString> directory = _app->storage().sessionDirectory();
    const std::optional<Score>& score = context().playlist.playlist().currentScore();
    if (!directory || !score)
        return;
    QDateTime time = first;
    for (const auto& [name, performance] : sessions) {
        UserSession session { name, time, score->id, performance ? SessionType::performance : SessionType::practice, {}, std::nullopt };
        for (const Section& section : context().playlist.playlist().sections()) {
            SectionPrefs prefs;
            prefs.sectionKey = section.key;
            // Each section is saved with its default tempo, not with a tempo the user chose in the
            // playlist.
            prefs.defaultTempo = section.defaultTempo;
            session.sections << prefs;
        }
        QFile file(*directory + QStringLiteral("/") + sessionFileName(session.type, session.stem()));
        if (file.open(QIODevice::WriteOnly))
            file.write(userSessionText(session));
        // Sessions lie 47 minutes apart, in the order given: a first one at 10:00 is followed by
        // 10:47 and 11:34. The time moves on even when a file could not be opened.
        time = time.addSecs(60 * 47);
    }
}

void GalleryDriver::scrollSessionList(double fraction)
{
    // Settles first, because the bar's range depends on the laid-out list.
    _settle();
    // The dialog may be a window of its own.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QScrollArea* area : top->findChildren<QScrollArea*>(QStringLiteral("sessionListScroll"))) {
            if (!area->isVisible())
                continue;
            QScrollBar* bar = area->verticalScrollBar();
            // A fraction of 0 is the top and 1 the bottom: with a range of 0 to 400, 0.5 gives
            // 200.
            bar->setValue(bar->minimum() + int(fraction * (bar->maximum() - bar->minimum())));
        }
    }
    _settle();
}

void GalleryDriver::openSessionDialog()
{
    showSessionDialog(context(), &_app->layout());
    _settle();
}

void GalleryDriver::typeAndSave(const QString& name)
{
    for (SessionDialogBox* box : _app->window().findChildren<SessionDialogBox*>()) {
        if (!box->isVisible())
            continue;
        SaveLoadSessionDialog* panel = box->panel();
        // With the old text selected, the typed name replaces it instead of being added to it.
        panel->nameField()->selectAll();
        QTest::keyClicks(panel->nameField(), name);
        panel->selectType(SessionType::practice);
        panel->validateAndSave();
    }
    _settle();
}

void GalleryDriver::showEmptyPlaylistPanel()
{
    // Only changes the screen and doesn't clear the playlist, so it must be empty already.
    context().navigation.setNavigationIndex(NavigationProvider::practice);
    _settle();
}

void GalleryDriver::askToSaveBeforeLeaving()
{
    // The session is marked as changed by hand, so no real edit is needed before going back.
    context().playlist.setSessionChanged(true);
    handleBackNavigation(context(), &_app->layout());
    _settle();
}

} // namespace quorvel::tool
