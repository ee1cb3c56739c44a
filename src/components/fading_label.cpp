/*
 * Measures its text with the widget's own font and paints it in one of two ways, chosen by
 * isElided() at each paint: with a plain pen and the set alignment, or with a gradient pen. The
 * setters store a value and ask for a repaint, and a new text or font also makes the layout ask
 * for the size again.
 */
#include "components/fading_label.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace quorvel {

namespace {

// In a box 200 pixels wide the fade runs from x = 168 to x = 200; text left of it keeps the full
// colour.
constexpr int fadeWidth = 32;

} // namespace

FadingLabel::FadingLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , _text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void FadingLabel::setText(const QString& text)
{
    if (text == _text)
        return;
    _text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void FadingLabel::setColor(const QColor& color)
{
    _color = color;
    update();
}

void FadingLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

bool FadingLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(_text) > width();
}

QSize FadingLabel::sizeHint() const
{
    // The 2 spare pixels keep a label at its hinted width from counting as elided.
    return { fontMetrics().horizontalAdvance(_text) + 2, fontMetrics().height() + 2 };
}

QSize FadingLabel::minimumSizeHint() const
{
    // No minimum width, so a layout may squeeze the label below its text.
    return { 0, fontMetrics().height() + 2 };
}

void FadingLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void FadingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    if (!isElided()) {
        painter.setPen(_color);
        painter.drawText(rect(), int(_alignment), _text);
        return;
    }
    // Too long: drawn from the left, with the colour running out to transparent over the last
    // pixels of the box.
    QLinearGradient fade(width() - fadeWidth, 0, width(), 0);
    QColor clear = _color;
    clear.setAlpha(0);
    fade.setColorAt(0, _color);
    fade.setColorAt(1, clear);
    QPen pen;
    pen.setBrush(fade);
    painter.setPen(pen);
    // Only the vertical part of the alignment is kept: centring or right-aligning a text this wide
    // would push its beginning out of the box.
    painter.drawText(rect(), int(Qt::AlignLeft | (_alignment & Qt::AlignVertical_Mask)), _text);
}

} // namespace quorvel
