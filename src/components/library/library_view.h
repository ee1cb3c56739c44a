#pragma once
// The library screen once the library is there, top to bottom: the welcome banner (ending in
// " (offline)" while offline), the "L I B R A R Y" heading with the search bar, the composer
// grid that scrolls, and the recently updated and recently accessed lists side by side. It is
// as high as the window less 100 pixels.
#include <QWidget>

class QLabel;
class QScrollArea;

namespace quorvel {

struct AppContext;
class LibrarySearch;
class LibrarySection;
class RecentLibraryItems;
class RecentlyUpdatedItems;

class LibraryView final : public QWidget {
    Q_OBJECT
public:
    explicit LibraryView(AppContext& context, QWidget* parent = nullptr);

    // Follows the window's size: the grid's columns and this view's height.
    void setWindowSize(const QSize& size);

    QString bannerText() const;
    LibrarySearch* search() const { return _search; }
    LibrarySection* section() const { return _section; }
    QScrollArea* gridScroll() const { return _gridScroll; }
    RecentlyUpdatedItems* recentlyUpdated() const { return _recentlyUpdated; }
    RecentLibraryItems* recentlyAccessed() const { return _recentlyAccessed; }

private:
    void _updateBanner();

    AppContext& _context;
    QLabel* _banner;
    QString _bannerText;
    LibrarySearch* _search;
    LibrarySection* _section;
    QScrollArea* _gridScroll;
    RecentlyUpdatedItems* _recentlyUpdated;
    RecentLibraryItems* _recentlyAccessed;
};

} // namespace quorvel
