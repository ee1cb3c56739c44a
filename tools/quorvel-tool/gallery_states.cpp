#include "gallery_states.h"

#include "gallery_driver.h"

namespace quorvel::tool {

const QList<GalleryState>& galleryStates()
{
    static const QString olderVersion = QStringLiteral("0.0.1");
    static const QList<GalleryState> states = QList<GalleryState> {
        { QStringLiteral("library"),
          QStringLiteral("the library online: banner, search bar, composer grid, both recent lists"),
          [](GalleryDriver& driver) { driver.openedEarlier(2); } },
        { QStringLiteral("library-offline"),
          QStringLiteral("the library offline: \" (offline)\" banner and the scores cached locally"),
          [](GalleryDriver& driver) {
              driver.openedEarlier(2);
              driver.cacheLibrary();
              driver.setOnline(false);
          } },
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
              driver.downloadUpdate(true);
              driver.cancelUpdate();
          },
          {}, {}, olderVersion },
    } + scoreGalleryStates() + adminGalleryStates();
    return states;
}

} // namespace quorvel::tool
