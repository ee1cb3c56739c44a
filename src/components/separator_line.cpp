/*
 * Draws a horizontal rule in a fixed-height widget that lets mouse events through.
 */
#include "components/separator_line.h"

#include <QPainter>

namespace quorvel {

SeparatorLine::SeparatorLine(int height, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SeparatorLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor grey(0x9E, 0x9E, 0x9E);
    grey.setAlphaF(0.2f);
    // At the default height of 32 the line covers rows 15 and 16.
    painter.fillRect(QRect(0, (height() - 2) / 2, width(), 2), grey);
}

} // namespace quorvel
