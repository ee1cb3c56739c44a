/*
 * Paints a rounded button whose icon and label are centred as one group. The size hint and the
 * paint add up the same icon, gap and label widths, so a change to one has to be made in the
 * other.
 */
#include "components/filled_button.h"

#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int iconPixels = 20;
constexpr int gap = 8;

} // namespace

FilledButton::FilledButton(const QString& label, const QColor& fill, char16_t icon, QWidget* parent)
    : KitButton(parent)
    , _fill(fill)
    , _icon(icon)
{
    setText(label);
    setAccessibleName(label);
    setFont(textFont(16));
    setFocusPolicy(Qt::StrongFocus);
}

void FilledButton::setFillColor(const QColor& fill)
{
    _fill = fill;
    update();
}

void FilledButton::setRadius(int pixels)
{
    _radius = pixels;
    update();
}

void FilledButton::setPadding(int horizontal)
{
    _padding = horizontal;
    // The size hint depends on the padding, so the layout has to ask for it again.
    updateGeometry();
}

QSize FilledButton::sizeHint() const
{
    const int label = fontMetrics().horizontalAdvance(text());
    const int icon = _icon ? iconPixels + gap : 0;
    return { 2 * _padding + icon + label, std::max(38, fontMetrics().height() + 16) };
}

void FilledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = _fill;
    // Pressed wins over hovered. An opaque fill is lightened; a translucent one gives way to white
    // at a higher alpha, so 18 becomes 58 when pressed.
    if (isDown())
        fill = fill.alpha() == 255 ? fill.lighter(125) : atAlpha(KitColors::white, std::min(255, fill.alpha() + 40));
    else if (isHovered())
        fill = fill.alpha() == 255 ? fill.lighter(115) : atAlpha(KitColors::white, std::min(255, fill.alpha() + 20));
    painter.setBrush(fill);
    if (focusRingShown())
        painter.setPen(QPen(atAlpha(KitColors::white, 200), 2));
    else
        painter.setPen(Qt::NoPen);
    // The inset of 1 keeps the outer half of the 2-pixel focus outline inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), _radius, _radius);

    const int label = fontMetrics().horizontalAdvance(text());
    const int icon = _icon ? iconPixels + gap : 0;
    // With an icon and a 60-pixel label, a width of 200 gives 56; at 100 the padding of 16 wins
    // over 6.
    const int left = std::max(_padding, (width() - icon - label) / 2);
    painter.setPen(Qt::white);
    if (_icon) {
        painter.setFont(iconFont(iconPixels));
        painter.drawText(QRect(left, 0, iconPixels, height()), Qt::AlignCenter, iconText(_icon));
    }
    painter.setFont(font());
    painter.drawText(QRect(left + icon, 0, label + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quorvel
