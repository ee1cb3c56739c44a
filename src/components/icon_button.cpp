/*
 * Keeps the look of a round glyph button as a handful of values and draws it from them in one
 * pass. The setters only store a value and ask for a repaint; paintEvent then combines the stored
 * colours, the theme's current data and the hover, press and focus state of KitButton. An invalid
 * QColor means "not set" and falls back to the theme or to no fill. The theme is held by
 * reference, so it has to outlive the button.
 */
#include "components/icon_button.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace quorvel {

IconButton::IconButton(const ThemeProvider& theme, char16_t icon, const QString& tooltip, QWidget* parent)
    : KitButton(parent)
    , _theme(theme)
    , _icon(icon)
{
    // Qt takes a button's default focus policy from the style; this fixes it to Tab and click
    // under any style.
    setFocusPolicy(Qt::StrongFocus);
    setToolTipText(tooltip);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void IconButton::setIcon(char16_t icon)
{
    // Holders notify often; an unchanged value must not repaint.
    if (_icon == icon)
        return;
    _icon = icon;
    update();
}

void IconButton::setIconSize(int pixels)
{
    _iconSize = pixels;
    // The size hint depends on the glyph size, so the layout has to ask for it again; a repaint
    // alone would keep the old size.
    updateGeometry();
    update();
}

void IconButton::setIconColor(const QColor& color)
{
    // Holders notify often; an unchanged value must not repaint.
    if (_iconColor == color)
        return;
    _iconColor = color;
    update();
}

void IconButton::setHoverColor(const QColor& color)
{
    // Holders notify often; an unchanged value must not repaint.
    if (_hoverColor == color)
        return;
    _hoverColor = color;
    update();
}

void IconButton::setFaceColor(const QColor& color)
{
    // Holders notify often; an unchanged value must not repaint.
    if (_faceColor == color)
        return;
    _faceColor = color;
    update();
}

void IconButton::setHoverFaceColor(const QColor& color)
{
    // Holders notify often; an unchanged value must not repaint.
    if (_hoverFaceColor == color)
        return;
    _hoverFaceColor = color;
    update();
}

void IconButton::setOpacity(double opacity)
{
    // Clamped before the comparison, so 1.5 on a button already at 1.0 causes no repaint.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == _opacity)
        return;
    _opacity = opacity;
    update();
}

void IconButton::setToolTipText(const QString& tooltip)
{
    if (tooltip == toolTip() && !tooltip.isEmpty())
        return;
    // Has to be worked out before setToolTip replaces the old tooltip it compares with. A name
    // equal to the old tooltip counts as following it: "Play" turns into "Pause" with the tooltip,
    // while a different name stays.
    const bool nameFollowsTooltip = accessibleName().isEmpty() || accessibleName() == toolTip();
    setToolTip(tooltip);
    if (nameFollowsTooltip)
        setAccessibleName(tooltip);
}

void IconButton::setGlyphRotation(qreal radians)
{
    _rotation = radians;
    update();
}

QSize IconButton::sizeHint() const
{
    return { _iconSize + 16, _iconSize + 16 };
}

void IconButton::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(_opacity);
    const qreal side = std::min(width(), height());
    // The largest centred square: a button of 50 by 40 gets a side of 40, starting at x = 5.
    const QRectF face((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    if (_faceColor.isValid()) {
        painter.setBrush(_faceColor);
        painter.drawEllipse(face.adjusted(1, 1, -1, -1));
    }
    if (isEnabled() && (isHovered() || isDown())) {
        painter.setBrush(_hoverFaceColor.isValid() ? _hoverFaceColor : withAlpha(theme.onSurface, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(face.adjusted(1, 1, -1, -1));
    }
    if (focusRingShown()) {
        // The brush of the face or tint may still be set and would fill the ring.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(theme.onSurface, 0.6), 1.5));
        painter.drawEllipse(face.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    QColor ink = _iconColor.isValid() ? _iconColor : theme.onSurface;
    if (isHovered() && _hoverColor.isValid())
        ink = _hoverColor;
    // Comes after the hover colour is chosen, so a disabled button is faded whichever colour it
    // ended up with.
    if (!isEnabled())
        ink = withAlpha(ink, 0.38);
    painter.setPen(ink);
    painter.setFont(iconFont(_iconSize));
    if (_rotation != 0.0) {
        // Moves the origin to the centre for the turn and back again, as rotate turns about the
        // origin. The glyph is drawn last, so the face and the ring stay unturned.
        painter.translate(face.center());
        painter.rotate(qRadiansToDegrees(_rotation));
        painter.translate(-face.center());
    }
    painter.drawText(face, Qt::AlignCenter, iconText(_icon));
}

} // namespace quorvel
