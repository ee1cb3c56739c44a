#include "layout/navigation_item.h"

#include "providers/navigation_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

NavigationItem::NavigationItem(NavigationProvider& navigation, int index, QWidget* parent)
    : QAbstractButton(parent)
    , _navigation(navigation)
    , _index(index)
{
    const NavigationScreen& screen = _navigation.screens().at(index);
    setText(screen.label);
    setAccessibleName(screen.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { _navigation.setNavigationIndex(_index); });
    connect(&_navigation, &NavigationProvider::changed, this, qOverload<>(&QWidget::update));
}

bool NavigationItem::isSelected() const
{
    return _navigation.selectedIndex() == _index;
}

QSize NavigationItem::sizeHint() const
{
    return { 240, 48 };
}

void NavigationItem::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavigationItem::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavigationItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintNavigationEntry(painter, rect(), _navigation.screens().at(_index).icon, text(), font(), isSelected(), _hovered);
}

void paintNavigationEntry(QPainter& painter, const QRect& rect, char16_t icon, const QString& label, const QFont& font,
                          bool selected, bool hovered)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box = rect.adjusted(8, 2, -8, -2);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentColor);
        painter.drawRoundedRect(box, 8, 8);
    } else if (hovered) {
        QColor hover = accentColor;
        hover.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, 8, 8);
    }
    const QColor ink = selected ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xE0, 0xE0, 0xE0);
    painter.setPen(ink);
    painter.setFont(iconFont(24));
    const QRect iconBox(box.left() + 16, box.top(), 24, box.height());
    painter.drawText(iconBox, Qt::AlignCenter, iconText(icon));
    QFont labelFont = font;
    labelFont.setPointSize(12);
    painter.setFont(labelFont);
    painter.drawText(box.adjusted(56, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
}

} // namespace quorvel
