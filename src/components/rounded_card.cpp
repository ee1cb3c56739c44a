/*
 * Paints a rounded rectangle from a stored fill, outline colour and radius; each setter stores its
 * value and schedules a repaint.
 */
#include "components/rounded_card.h"

#include <QPainter>

namespace quorvel {

RoundedCard::RoundedCard(QWidget* parent)
    : QWidget(parent)
{
}

void RoundedCard::setFillColor(const QColor& color)
{
    _fill = color;
    update();
}

void RoundedCard::setBorderColor(const QColor& color)
{
    _border = color;
    update();
}

void RoundedCard::setRadius(int pixels)
{
    _radius = pixels;
    update();
}

void RoundedCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(_fill);
    painter.setPen(_border.alpha() > 0 ? QPen(_border, 1) : Qt::NoPen);
    // Half a pixel in on each side, so that the 1-pixel outline falls wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _radius, _radius);
}

} // namespace quorvel
