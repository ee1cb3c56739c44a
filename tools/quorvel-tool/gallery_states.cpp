#include "gallery_states.h"

#include "gallery_driver.h"

namespace quorvel::tool {

const QList<GalleryState>& galleryStates()
{
    static const QList<GalleryState> states {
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
    };
    return states;
}

} // namespace quorvel::tool
