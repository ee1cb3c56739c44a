/*
 * Lays out a grid by arithmetic alone, so that a tile's place is known before the tile exists, and
 * keeps a small pool of tiles moving over it. _placeTiles() is the centre: it works out which
 * composer indices need a tile, takes back the others and gives out the missing ones. Scrolling
 * and a resized viewport lead straight to it; new data, a new width or a new column count go
 * through _place(), which sets the height first. Between calls a tile is either in _tileOf,
 * showing a composer of _shown, or hidden in _spare.
 */
#include "components/library/library_section.h"

#include "components/app_context.h"
#include "components/library/composer_score_list.h"
#include "components/library/composer_scores_model.h"
#include "components/library/library_composer.h"
#include "providers/library_provider.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvel {

LibrarySection::LibrarySection(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
{
    setObjectName(QStringLiteral("librarySection"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(&context.library, &LibraryProvider::changed, this, &LibrarySection::_rebuild);
    _rebuild();
}

// A width of 1440 gives 1340 / 460 = 2.9, so 3 columns, which holds from 1021 to 1480. At 560 or
// less it is 1.
int LibrarySection::columnCount(int windowWidth)
{
    return std::max(1, int(std::ceil((windowWidth - 100) / 460.0)));
}

// Only a changed column count needs work here; the width of the tiles follows the grid's own width
// through resizeEvent().
void LibrarySection::setWindowWidth(int windowWidth)
{
    if (windowWidth == _windowWidth)
        return;
    const int before = columns();
    _windowWidth = windowWidth;
    if (columns() != before) {
        updateGeometry();
        _place();
    }
}

void LibrarySection::_rebuild()
{
    const LibraryIndex& index = _context.library.indexedLibrary();
    // The holder notifies for every change (loading flag, recent lists); the tiles are given
    // their composers again only when the composers or their scores changed. (Lists that share
    // their data compare equal at once.)
    if (index == _shown)
        return;
    _shown = index;
    // Tiles get their scores only in _takeTile(), and _placeTiles() merely moves those already
    // given out. All of them therefore have to go back to the pool, or they would go on showing
    // the old index.
    for (LibraryComposer* tile : std::as_const(_tileOf)) {
        tile->hide();
        _spare << tile;
    }
    _tileOf.clear();
    updateGeometry();
    _place();
}

// With 3 columns and a grid 1384 wide, tiles are (1384 - 64) / 3 = 440 by 314. Index 4 is then row
// 1, column 1, at x = 472 and y = 362.
QRect LibrarySection::tileGeometry(int index) const
{
    const QSize tile = _tileSize(width());
    const int cols = columns();
    const int row = index / cols;
    const int col = index % cols;
    return { col * (tile.width() + columnGap), row * (tile.height() + rowGap), tile.width(), tile.height() };
}

QList<LibraryComposer*> LibrarySection::tiles() const
{
    // A QHash gives its keys in no particular order, and _chainFocus() relies on grid order.
    QList<int> indices = _tileOf.keys();
    std::sort(indices.begin(), indices.end());
    QList<LibraryComposer*> shown;
    for (int index : std::as_const(indices))
        shown << _tileOf.value(index);
    return shown;
}

// Gives null only for an index out of range. A tile handed out by the fallback below is out of
// view, so the next _placeTiles() may take it back unless it has the focus by then; use the result
// at once rather than keeping it.
LibraryComposer* LibrarySection::showComposer(int index)
{
    if (index < 0 || index >= composerCount())
        return nullptr;
    _scrollIntoView(tileGeometry(index));
    _placeTiles();
    if (!_tileOf.contains(index)) {
        // Not inside a scrolling area (or not laid out yet): the tile is given out all the same.
        _takeTile(index)->setGeometry(tileGeometry(index));
        _chainFocus();
    }
    return _tileOf.value(index);
}

std::optional<LibrarySection::CardPlace> LibrarySection::showScore(const QString& id)
{
    for (int index = 0; index < composerCount(); ++index) {
        const QList<LibraryItem>& scores = _shown.composers.at(index).scores;
        for (int row = 0; row < scores.size(); ++row) {
            if (scores.at(row).id != id)
                continue;
            ComposerScoreList* list = showComposer(index)->scores();
            list->scrollTo(list->model()->index(row, 0));
            return CardPlace { list, row };
        }
    }
    return std::nullopt;
}

void LibrarySection::setFocusAnchor(QWidget* before)
{
    _focusAnchor = before;
    _chainFocus();
}

// Needs an index within _shown that has no tile yet, since inserting over an entry would lose the
// tile there. The caller sets the geometry and renews the focus chain.
LibraryComposer* LibrarySection::_takeTile(int index)
{
    LibraryComposer* tile = nullptr;
    if (!_spare.isEmpty()) {
        tile = _spare.takeLast();
    } else {
        tile = new LibraryComposer(_context, this);
        ComposerScoreList* list = tile->scores();
        // The callbacks are set once, but the tile shows different composers over time, so its
        // index is looked up at each call. It is -1 while the tile is spare.
        const auto indexOf = [this, tile] { return _tileOf.key(tile, -1); };
        list->leaveRequested = [this, indexOf](bool forward) { return _focusNeighbour(indexOf(), forward); };
        list->focusEntered = [this, indexOf] {
            if (const int index = indexOf(); index >= 0)
                _scrollIntoView(tileGeometry(index));
        };
    }
    const Composer& composer = _shown.composers.at(index);
    tile->setComposer(composer.name, composer.scores);
    _tileOf.insert(index, tile);
    tile->show();
    return tile;
}

bool LibrarySection::_focusNeighbour(int index, bool forward)
{
    const int target = index + (forward ? 1 : -1);
    // The index itself is checked too: a spare tile's -1 going forward would otherwise give target
    // 0, a valid composer.
    if (index < 0 || target < 0 || target >= composerCount())
        return false;
    LibraryComposer* tile = showComposer(target);
    if (!tile)
        return false;
    tile->scores()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void LibrarySection::_chainFocus()
{
    // Tab goes through the tiles in grid order, straight after the anchor, however late the
    // tiles were given out; within a tile the list goes from card to card.
    if (!_focusAnchor)
        return;
    QWidget* previous = _focusAnchor;
    for (LibraryComposer* tile : tiles()) {
        setTabOrder(previous, tile->scores());
        previous = tile->scores();
    }
}

void LibrarySection::_scrollIntoView(const QRect& area)
{
    QWidget* viewport = parentWidget();
    auto* scroll = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!scroll || scroll->widget() != this)
        return;
    const QPoint centre = area.center();
    // The margins are half the area plus one, so that the whole tile comes into view and not just
    // its centre; the extra pixel covers the halves rounded down.
    scroll->ensureVisible(centre.x(), centre.y(), area.width() / 2 + 1, area.height() / 2 + 1);
}

QSize LibrarySection::_tileSize(int width) const
{
    const int cols = columns();
    const int tileWidth = std::max(1, (width - (cols - 1) * columnGap) / cols);
    return { tileWidth, int(std::round(tileWidth / tileAspect)) };
}

// Rows are rounded up: 7 composers in 3 columns make (7 + 2) / 3 = 3 rows. With tiles 314 high
// that is 942 + 2 * 48 + 16 = 1054.
int LibrarySection::heightForWidth(int width) const
{
    if (composerCount() == 0)
        return bottomGap;
    const int rows = (composerCount() + columns() - 1) / columns();
    return rows * _tileSize(width).height() + (rows - 1) * rowGap + bottomGap;
}

QSize LibrarySection::sizeHint() const
{
    const int w = width() > 0 ? width() : 1000;
    return { w, heightForWidth(w) };
}

QRect LibrarySection::_visibleArea() const
{
    const QWidget* viewport = parentWidget();
    if (!viewport)
        return rect();
    // The parent's origin in grid coordinates is how far the grid is scrolled: with the grid at y
    // = -500, the visible part starts at 500.
    return QRect(mapFromParent(QPoint(0, 0)), viewport->size()).intersected(rect());
}

void LibrarySection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _place();
}

// A scroll area scrolls by moving its widget, so this is where scrolling arrives. The height stays
// as it is.
void LibrarySection::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    _placeTiles();
}

bool LibrarySection::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        // The view of the scrolling area that holds the grid: its size decides which rows are
        // in view.
        if (_watchedViewport)
            _watchedViewport->removeEventFilter(this);
        _watchedViewport = parentWidget();
        if (_watchedViewport)
            _watchedViewport->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool LibrarySection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedViewport && event->type() == QEvent::Resize)
        _placeTiles();
    return QWidget::eventFilter(watched, event);
}

void LibrarySection::_place()
{
    // The minimum height keeps a resizable scroll area from squeezing the grid into its viewport,
    // which would leave nothing to scroll.
    setMinimumHeight(heightForWidth(width()));
    _placeTiles();
}

void LibrarySection::_placeTiles()
{
    const int count = composerCount();
    const int cols = columns();
    const QSize tile = _tileSize(width());
    const int pitch = tile.height() + rowGap;
    QSet<int> wanted;
    if (count > 0 && pitch > 0) {
        // The rows in view and one either side of them.
        const QRect area = _visibleArea();
        const int lastRow = (count - 1) / cols;
        // With a pitch of 362 and pixels 800 to 1599 in view, the rows are 800 / 362 - 1 = 1 to
        // 1599 / 362 + 1 = 5, held within the existing rows. With nothing in view yet, the first
        // two rows are taken.
        const int firstShown = area.isEmpty() ? 0 : std::clamp(area.top() / pitch - 1, 0, lastRow);
        const int lastShown = area.isEmpty() ? std::min(1, lastRow) : std::clamp(area.bottom() / pitch + 1, 0, lastRow);
        for (int row = firstShown; row <= lastShown; ++row) {
            for (int col = 0; col < cols && row * cols + col < count; ++col)
                wanted.insert(row * cols + col);
        }
        wanted.insert(0);
        wanted.insert(count - 1);
        // The tile with the keyboard focus keeps its composer.
        const QWidget* focus = QApplication::focusWidget();
        for (auto it = _tileOf.cbegin(); it != _tileOf.cend(); ++it) {
            if (focus && it.value()->isAncestorOf(focus))
                wanted.insert(it.key());
        }
    }
    // Tiles are given back before any are taken, so that those leaving the view are reused in the
    // same pass and new ones are created only when the pool is empty.
    for (auto it = _tileOf.begin(); it != _tileOf.end();) {
        if (wanted.contains(it.key()) && it.key() < count) {
            ++it;
            continue;
        }
        it.value()->hide();
        _spare << it.value();
        it = _tileOf.erase(it);
    }
    bool added = false;
    for (const int index : std::as_const(wanted)) {
        LibraryComposer* shown = _tileOf.value(index);
        if (!shown) {
            shown = _takeTile(index);
            added = true;
        }
        // Tiles that stay are placed again too, as the width or the column count may have changed.
        shown->setGeometry(tileGeometry(index));
    }
    if (added)
        _chainFocus();
}

} // namespace quorvel
