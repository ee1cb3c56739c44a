/*
 * Paints a pill with an icon and a label, centred together as one group. The size hint and the
 * painting use the same icon size, gap and side padding, so these have to change together for the
 * content to fit.
 */
#include "components/outlined_button.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int iconPixels = 20;
constexpr int gap = 8;
constexpr int sidePadding = 18;

} // namespace

OutlinedButton::OutlinedButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
                               const QColor& borderColor, QWidget* parent)
    : KitButton(parent)
    , _theme(theme)
    , _icon(icon)
    , _iconColor(iconColor)
    , _borderColor(borderColor)
{
    setText(label);
    setAccessibleName(label);
    setFont(textFont(14, QFont::Medium, 0.3));
    setFocusPolicy(Qt::StrongFocus);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void OutlinedButton::setIconSide(IconSide side)
{
    _iconSide = side;
    update();
}

void OutlinedButton::setGlyph(char16_t icon)
{
    _icon = icon;
    update();
}

QSize OutlinedButton::sizeHint() const
{
    // A label 60 pixels wide gives 18 * 2 + 20 + 8 + 60 = 124 pixels.
    const int label = fontMetrics().horizontalAdvance(text());
    return { sidePadding * 2 + iconPixels + gap + label, 40 };
}

void OutlinedButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.38);
    // The outline is drawn centred on the path, so the inset keeps the normal 1.2-pixel line
    // inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const qreal radius = std::min<qreal>(BorderRad::large, pill.height() / 2.0);
    painter.setBrush(isHovered() || isDown() ? withAlpha(_borderColor, isDown() ? 0.3 : 0.2) : KitColors::transparent);
    painter.setPen(QPen(_borderColor, focusRingShown() ? 2.4 : 1.2));
    painter.drawRoundedRect(pill, radius, radius);

    const int label = fontMetrics().horizontalAdvance(text());
    const int content = iconPixels + gap + label;
    // At width 200 with a 60-pixel label the content is 88 wide and starts at 56. With the icon
    // first, the label starts at 84; with the icon last, the icon starts at 124. In a narrow
    // button the start stays at 18.
    const int left = std::max(sidePadding, (width() - content) / 2);
    const bool iconFirst = _iconSide == IconSide::start;
    const QRect iconBox(iconFirst ? left : left + label + gap, 0, iconPixels, height());
    const QRect labelBox(iconFirst ? left + iconPixels + gap : left, 0, label + 1, height());
    painter.setPen(_iconColor);
    painter.setFont(iconFont(iconPixels));
    painter.drawText(iconBox, Qt::AlignCenter, iconText(_icon));
    painter.setPen(theme.onSurface);
    // The painter still has the icon font here, so the button's own font is put back for the
    // label.
    painter.setFont(font());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quorvel
