#pragma once
// The composer grid: one tile per composer of the library index, in index order. The number
// of columns follows the window's width, (width − 100) ÷ 460 rounded up; tiles are 1.4 times
// as wide as high, 32 pixels apart across and 48 down, with 16 pixels below the last row. It is
// rebuilt only when the index itself changes.
#include "providers/library_index.h"

#include <QList>
#include <QWidget>

namespace quorvel {

struct AppContext;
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
    QList<LibraryComposer*> tiles() const { return _tiles; }
    // The widget that Tab leaves for the first card (the search bar); tiles built later are
    // put back in the focus chain right after it.
    void setFocusAnchor(QWidget* before);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _rebuild();
    void _place();
    void _chainFocus();
    QSize _tileSize(int width) const;

    AppContext& _context;
    LibraryIndex _shown;
    QList<LibraryComposer*> _tiles;
    int _windowWidth = 1440;
    QWidget* _focusAnchor = nullptr;
};

} // namespace quorvel
