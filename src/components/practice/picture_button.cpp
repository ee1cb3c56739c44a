#include "components/practice/picture_button.h"

#include "theme/app_colors.h"

#include <QKeyEvent>
#include <QPainter>

namespace quorvel {

PictureButton::PictureButton(int pictureSize, QWidget* parent)
    : QAbstractButton(parent)
    , _size(pictureSize)
{
    setCursor(Qt::PointingHandCursor);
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
    const qreal side = std::min(width(), height());
    const QRectF face((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(Qt::NoPen);
    if (_hovered || isDown()) {
        painter.setBrush(withAlpha(Qt::white, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(face.adjusted(1, 1, -1, -1));
    }
    if (_focusRing.shown(hasFocus())) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(Qt::white, 0.6), 1.5));
        painter.drawEllipse(face.adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const QPixmap& pixmap = _picture.pixmap(_size, _tint, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - _size) / 2.0, (height() - _size) / 2.0), pixmap);
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    QAbstractButton::focusInEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QAbstractButton::focusOutEvent(event);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorvel
