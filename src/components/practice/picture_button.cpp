/*
 * Paints a round button by hand in three layers: a faint white disc for hover or press, a ring for
 * keyboard focus, and the tinted picture on top. The setters return early when the value is
 * unchanged, so repeated calls cause no repaint.
 */
#include "components/practice/picture_button.h"

#include "theme/app_colors.h"

#include <QPainter>

namespace quorvel {

PictureButton::PictureButton(int pictureSize, QWidget* parent)
    : KitButton(parent)
    , _size(pictureSize)
{
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPicture(const QString& resource)
{
    if (resource == _picture.resource())
        return;
    _picture = TintedPicture(resource);
    update();
}

void PictureButton::setTint(const QColor& color)
{
    if (color == _tint)
        return;
    _tint = color;
    update();
}

void PictureButton::setToolTipText(const QString& text)
{
    if (toolTip() == text)
        return;
    setToolTip(text);
    setAccessibleName(text);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The face is the largest centred square: a 60 by 40 button gets a 40-pixel circle starting at
    // x = 10.
    const qreal side = std::min(width(), height());
    const QRectF face((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    if (isHovered() || isDown()) {
        painter.setBrush(withAlpha(Qt::white, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(face.adjusted(1, 1, -1, -1));
    }
    if (focusRingShown()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(Qt::white, 0.6), 1.5));
        // The 1.5-pixel pen reaches 0.75 to each side of its path, so the inset keeps the stroke
        // inside the widget.
        painter.drawEllipse(face.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const QPixmap& pixmap = _picture.pixmap(_size, _tint, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - _size) / 2.0, (height() - _size) / 2.0), pixmap);
}

} // namespace quorvel
