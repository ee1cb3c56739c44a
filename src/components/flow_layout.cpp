/*
 * Keeps a list of items and breaks it into lines greedily. _arrange() does the work for both
 * heightForWidth(), which only wants the height, and setGeometry(), which also moves the items, so
 * the measured and the placed lines agree. Each setter and each change to the list calls
 * invalidate(), which makes the parent layout ask again. Items that report themselves empty, such
 * as hidden widgets, take neither room nor spacing.
 */
#include "components/flow_layout.h"

#include <QWidget>

namespace quorvel {

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items but not their widgets, which stay with their parent; clear() deletes
// both.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setItemSpacing(int pixels)
{
    _itemSpacing = pixels;
    invalidate();
}

void FlowLayout::setLineSpacing(int pixels)
{
    _lineSpacing = pixels;
    invalidate();
}

void FlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    _lineAlignment = alignment;
    invalidate();
}

void FlowLayout::clear()
{
    while (QLayoutItem* item = takeAt(0)) {
        // The item has already left the list, so the layout does not come across it again while
        // its widget is being destroyed. For an item without a widget this deletes null, which
        // does nothing.
        delete item->widget();
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // The null past the end is what stops the loops in clear() and the destructor.
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return _arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The largest single item is enough, since any item can have a line to itself.
    QSize size;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything is the natural size; the height then follows the given width.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (first ? 0 : _itemSpacing) + hint.width();
        height = std::max(height, hint.height());
        first = false;
    }
    const QMargins margins = contentsMargins();
    return { width + margins.left() + margins.right(), height + margins.top() + margins.bottom() };
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

int FlowLayout::_arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    // Starts with one empty line so that last() is valid; with no items to show it stays empty and
    // adds no height.
    QList<Line> lines(1);
    for (QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to the area's width and fills a line alone. The floor
        // of 1 covers an area with no width left.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
        Line* line = &lines.last();
        const int grown = line->items.isEmpty() ? hint.width() : line->width + _itemSpacing + hint.width();
        // With an area of 100, spacing 8 and items of 40, 40 and 30, the line grows to 40, then
        // 88; 126 would not fit, so the third item wraps. The first item of a line is never
        // wrapped, which would leave an empty line behind.
        if (!line->items.isEmpty() && grown > area.width()) {
            lines.append(Line {});
            // Fetched again because append() may move the lines in memory.
            line = &lines.last();
        }
        line->width = line->items.isEmpty() ? hint.width() : line->width + _itemSpacing + hint.width();
        line->height = std::max(line->height, hint.height());
        line->items.append(item);
    }
    int y = area.top();
    bool firstLine = true;
    for (const Line& line : std::as_const(lines)) {
        if (line.items.isEmpty())
            continue;
        if (!firstLine)
            y += _lineSpacing;
        firstLine = false;
        if (apply) {
            int x = area.left();
            if (_lineAlignment & Qt::AlignHCenter)
                x += std::max(0, (area.width() - line.width) / 2);
            for (QLayoutItem* item : line.items) {
                // Must be the same capped size as in the measuring pass, or the items would not
                // match their line's width.
                const QSize hint = item->sizeHint().boundedTo(QSize(std::max(1, area.width()), QWIDGETSIZE_MAX));
                // Items shorter than their line sit in its middle.
                item->setGeometry(QRect(QPoint(x, y + (line.height - hint.height()) / 2), hint));
                x += hint.width() + _itemSpacing;
            }
        }
        y += line.height;
    }
    const QMargins margins = contentsMargins();
    // Taking off the top makes the result independent of where the rectangle lies; the margins are
    // then added back.
    return y - area.top() + margins.top() + margins.bottom();
}

} // namespace quorvel
