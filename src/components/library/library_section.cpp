#include "components/library/library_section.h"

#include "components/app_context.h"
#include "components/library/library_composer.h"
#include "components/library/library_item_card.h"
#include "providers/library_provider.h"

#include <QResizeEvent>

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

int LibrarySection::columnCount(int windowWidth)
{
    return std::max(1, int(std::ceil((windowWidth - 100) / 460.0)));
}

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
    // The holder notifies for every change (loading flag, recent lists); the tiles are built
    // again only when the composers or their scores changed.
    if (index == _shown && _tiles.size() == index.composers.size())
        return;
    _shown = index;
    // Deleted later: a card of the old tiles may be the one whose click led here.
    for (LibraryComposer* tile : std::as_const(_tiles)) {
        tile->hide();
        tile->deleteLater();
    }
    _tiles.clear();
    for (const Composer& composer : std::as_const(index.composers)) {
        auto* tile = new LibraryComposer(_context, composer.name, composer.scores, this);
        tile->show();
        _tiles << tile;
    }
    _chainFocus();
    updateGeometry();
    _place();
}

void LibrarySection::setFocusAnchor(QWidget* before)
{
    _focusAnchor = before;
    _chainFocus();
}

void LibrarySection::_chainFocus()
{
    // Tab goes through the cards tile by tile, row by row, as they are seen, straight after
    // the anchor, however late the tiles were built.
    if (!_focusAnchor)
        return;
    QWidget* previous = _focusAnchor;
    for (LibraryComposer* tile : std::as_const(_tiles)) {
        for (QWidget* card : tile->cards()) {
            setTabOrder(previous, card);
            previous = card;
        }
    }
}

QSize LibrarySection::_tileSize(int width) const
{
    const int cols = columns();
    const int tileWidth = std::max(1, (width - (cols - 1) * columnGap) / cols);
    return { tileWidth, int(std::round(tileWidth / tileAspect)) };
}

int LibrarySection::heightForWidth(int width) const
{
    if (_tiles.isEmpty())
        return bottomGap;
    const int rows = int((_tiles.size() + columns() - 1) / columns());
    return rows * _tileSize(width).height() + (rows - 1) * rowGap + bottomGap;
}

QSize LibrarySection::sizeHint() const
{
    const int w = width() > 0 ? width() : 1000;
    return { w, heightForWidth(w) };
}

void LibrarySection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _place();
}

void LibrarySection::_place()
{
    const QSize tile = _tileSize(width());
    const int cols = columns();
    for (qsizetype i = 0; i < _tiles.size(); ++i) {
        const int row = int(i / cols);
        const int col = int(i % cols);
        _tiles[i]->setGeometry(col * (tile.width() + columnGap), row * (tile.height() + rowGap), tile.width(),
                               tile.height());
    }
    setMinimumHeight(heightForWidth(width()));
}

} // namespace quorvel
