/*
 * Draws one entry of the side navigation and ties it to a screen of the provider. A click only
 * sets the provider's index; the entry keeps no selected state and compares its own index with the
 * provider's at each paint. The provider's change signal repaints every entry, so the one losing
 * the selection is redrawn too.
 */
#include "layout/navigation_item.h"

#include "providers/navigation_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

NavigationItem::NavigationItem(NavigationProvider& navigation, int index, QWidget* parent)
    : NavigationEntry(parent)
    , _navigation(navigation)
    , _index(index)
{
    // `index` must be within screens(), as at() does not allow any other.
    const NavigationScreen& screen = _navigation.screens().at(index);
    setText(screen.label);
    setAccessibleName(screen.name);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { _navigation.setNavigationIndex(_index); });
    connect(&_navigation, &NavigationProvider::changed, this, qOverload<>(&QWidget::update));
}

bool NavigationItem::isSelected() const
{
    return _navigation.selectedIndex() == _index;
}

char16_t NavigationItem::icon() const
{
    return _navigation.screens().at(_index).icon;
}

QSize NavigationEntry::sizeHint() const
{
    return { 240, 48 };
}

void NavigationEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    // At the hinted 240 × 48 the box is 224 × 44, starting at (8, 2).
    const QRect box = rect().adjusted(8, 2, -8, -2);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentColor);
        painter.drawRoundedRect(box, 8, 8);
    } else if (isHovered() || isDown()) {
        QColor hover = accentColor;
        hover.setAlphaF(0.2f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hover);
        painter.drawRoundedRect(box, 8, 8);
    }
    const QColor ink = selected ? KitColors::grey200 : KitColors::grey300;
    painter.setPen(ink);
    painter.setFont(iconFont(24));
    // With the box at x = 8 the icon spans 24 to 48 and the label starts at 64.
    const QRect iconBox(box.left() + 16, box.top(), 24, box.height());
    painter.drawText(iconBox, Qt::AlignCenter, iconText(icon()));
    QFont label = font();
    label.setPointSize(12);
    painter.setFont(label);
    painter.drawText(box.adjusted(56, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (focusRingShown()) {
        // The brush may still hold the fill from above, which would cover the icon and label just
        // drawn. The inset of 1 keeps the 2-wide stroke inside the box.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(atAlpha(KitColors::white, 220), 2));
        painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 8, 8);
    }
}

} // namespace quorvel
