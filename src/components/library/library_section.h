#pragma once
// The composer grid: one tile per composer of the library index, in index order. The number
// of columns follows the window's width, (width − 100) ÷ 460 rounded up; tiles are 1.4 times
// as wide as high, 32 pixels apart across and 48 down, with 16 pixels below the last row.
//
// The grid is as high as all its rows, but tiles exist only for the rows in view in the
// scrolling area that holds it and one row either side (and for the first and the last composer,
// so that Tab and Backtab from outside the grid come to the ends of it): scrolling gives the
// tiles that leave the view to the composers that come into it. The keyboard goes from the last
// card of a tile to the first of the next and back, and a tile the focus comes to is scrolled
// into view.
#include "providers/library_index.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

namespace quorvel {

struct AppContext;
class ComposerScoreList;
class LibraryComposer;

class LibrarySection final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnGap = 32;
    static constexpr int rowGap = 48;
    static constexpr int bottomGap = 16;
    static constexpr double tileAspect = 1.4;

    explicit LibrarySection(AppContext& context, QWidget* parent = nullptr);

    static int columnCount(int windowWidth);

    // The grid follows this window width (the layout passes the window's, not its own).
    void setWindowWidth(int windowWidth);
    int columns() const { return columnCount(_windowWidth); }
    int composerCount() const { return int(_shown.composers.size()); }
    // Where composer `index`'s tile is, whether or not the tile exists now.
    QRect tileGeometry(int index) const;
    // The tiles that exist now, in composer order.
    QList<LibraryComposer*> tiles() const;
    // Composer `index`'s tile, or null while it is out of view.
    LibraryComposer* tile(int index) const { return _tileOf.value(index); }
    // Scrolls composer `index`'s tile into view and gives it.
    LibraryComposer* showComposer(int index);
    // Scrolls the card of the score with this identifier into view: its list and row.
    struct CardPlace {
        ComposerScoreList* list = nullptr;
        int row = -1;
    };
    std::optional<CardPlace> showScore(const QString& id);
    // The widget that Tab leaves for the first card (the search bar); tiles given out later are
    // put back in the focus chain right after it.
    void setFocusAnchor(QWidget* before);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild();
    void _place();
    void _placeTiles();
    void _chainFocus();
    bool _focusNeighbour(int index, bool forward);
    void _scrollIntoView(const QRect& area);
    QSize _tileSize(int width) const;
    // The part of the grid inside its scrolling area's view (all of it when it has none).
    QRect _visibleArea() const;
    LibraryComposer* _takeTile(int index);

    AppContext& _context;
    LibraryIndex _shown;
    // Composer index → the tile showing it; the spare tiles wait hidden.
    QHash<int, LibraryComposer*> _tileOf;
    QList<LibraryComposer*> _spare;
    int _windowWidth = 1440;
    QWidget* _focusAnchor = nullptr;
    QWidget* _watchedViewport = nullptr;
};

} // namespace quorvel
