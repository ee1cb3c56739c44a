/*
 * Places two widgets side by side for Qt's layout system. The constructor wraps each widget in a
 * layout item held in a fixed slot, left first. Measuring and placing both take the column widths
 * from leftWidth, so the height reported for a width fits what setGeometry later hands out. A slot
 * emptied by takeAt stays null and the other methods pass over it.
 */
#include "components/score/two_columns.h"

#include <QWidget>
#include <QWidgetItem>

namespace quorvel {

TwoColumns::TwoColumns(QWidget* left, QWidget* right, QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    addChildWidget(left);
    addChildWidget(right);
    _items[0] = new QWidgetItem(left);
    _items[1] = new QWidgetItem(right);
}

TwoColumns::~TwoColumns()
{
    delete _items[0];
    delete _items[1];
}

int TwoColumns::leftWidth(int width)
{
    // At 900 the gap leaves 852, so the left column gets 340 (rounded down) and the right one the
    // remaining 512.
    return std::max(0, width - gap) * 2 / 5;
}

void TwoColumns::addItem(QLayoutItem* item)
{
    // Both places are taken at construction.
    delete item;
}

int TwoColumns::count() const
{
    return (_items[0] ? 1 : 0) + (_items[1] ? 1 : 0);
}

QLayoutItem* TwoColumns::itemAt(int index) const
{
    int seen = 0;
    for (QLayoutItem* item : _items) {
        if (item && seen++ == index)
            return item;
    }
    return nullptr;
}

QLayoutItem* TwoColumns::takeAt(int index)
{
    int seen = 0;
    for (QLayoutItem*& item : _items) {
        // Only filled slots are counted, so once the left item is taken, index 0 means the right
        // one. Clearing the slot gives the item to the caller and keeps the destructor from
        // deleting it.
        if (item && seen++ == index) {
            QLayoutItem* taken = item;
            item = nullptr;
            return taken;
        }
    }
    return nullptr;
}

int TwoColumns::_heightOf(const QLayoutItem* item, int width)
{
    if (!item || item->isEmpty())
        return 0;
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int TwoColumns::heightForWidth(int width) const
{
    const int left = leftWidth(width);
    const int right = std::max(0, width - gap - left);
    return std::max(_heightOf(_items[0], left), _heightOf(_items[1], right));
}

QSize TwoColumns::sizeHint() const
{
    const int width = 900;
    return { width, heightForWidth(width) };
}

QSize TwoColumns::minimumSize() const
{
    return { gap + 200, 0 };
}

void TwoColumns::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int left = leftWidth(rect.width());
    const int right = std::max(0, rect.width() - gap - left);
    if (_items[0])
        _items[0]->setGeometry(QRect(rect.left(), rect.top(), left, std::max(rect.height(), _heightOf(_items[0], left))));
    if (_items[1])
        _items[1]->setGeometry(
            QRect(rect.left() + left + gap, rect.top(), right, std::max(rect.height(), _heightOf(_items[1], right))));
}

} // namespace quorvel
