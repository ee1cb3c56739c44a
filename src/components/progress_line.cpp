/*
 * Draws either a fill for a known value or a moving segment when there is none. The setters store
 * what they are given and ask for a repaint, and paintEvent() reads that state. An endless
 * animation supplies the segment's phase; _updateRun() alone starts and stops it, and is called
 * whenever the value or the visibility changes.
 */
#include "components/progress_line.h"

#include "providers/theme_provider.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace quorvel {

ProgressLine::ProgressLine(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _run(new QVariantAnimation(this))
{
    // Clicks go through to whatever lies beneath, so the line can be laid over a clickable card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(_thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _run->setStartValue(0.0);
    _run->setEndValue(1.0);
    _run->setDuration(1500);
    // A loop count of -1 repeats the 1.5 second pass until stop() is called.
    _run->setLoopCount(-1);
    connect(_run, &QVariantAnimation::valueChanged, this, [this](const QVariant& phase) {
        _phase = phase.toReal();
        update();
    });
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void ProgressLine::setValue(std::optional<double> value)
{
    // A value of 1.2 is stored as 1.0 and -0.1 as 0.0; an absent value passes untouched. It is
    // stored before _updateRun(), which reads it through isRunning().
    if (value)
        value = std::clamp(*value, 0.0, 1.0);
    _value = value;
    _updateRun();
    update();
}

void ProgressLine::setColor(const QColor& color)
{
    _color = color;
    update();
}

void ProgressLine::setTrackColor(const QColor& color)
{
    _trackColor = color;
    update();
}

void ProgressLine::setRoundedEnds(bool rounded)
{
    _rounded = rounded;
    update();
}

void ProgressLine::setThickness(int pixels)
{
    _thickness = pixels;
    setFixedHeight(pixels);
}

void ProgressLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _updateRun();
}

void ProgressLine::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _updateRun();
}

void ProgressLine::_updateRun()
{
    // A hidden line needs no ticks, so the animation runs only while visible. Setting "no value"
    // again leaves a running segment where it is.
    const bool run = isRunning() && isVisible();
    if (run && _run->state() != QAbstractAnimation::Running)
        _run->start();
    else if (!run && _run->state() == QAbstractAnimation::Running)
        _run->stop();
}

void ProgressLine::paintFilled(QPainter& painter, const QRectF& bar, double value, const QColor& color,
                               const QColor& trackColor, bool roundedEnds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = roundedEnds ? bar.height() / 2.0 : 0.0;
    // Everything is clipped to the line's shape, so the fill takes its rounded ends.
    QPainterPath shape;
    shape.addRoundedRect(bar, radius, radius);
    // Intersecting keeps the clip the caller already set, so a line painted into a list card
    // cannot spill out of it; save() and restore() give the caller's painter back unchanged.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    if (trackColor.alpha() > 0) {
        painter.setBrush(trackColor);
        painter.drawRect(bar);
    }
    const double filled = std::clamp(value, 0.0, 1.0);
    if (filled > 0) {
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * filled, bar.height()), radius, radius);
    }
    painter.restore();
}

void ProgressLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centres the bar if the widget is higher than the line: height 6 and thickness 2 put its top
    // at 2.
    const QRectF bar(0, (height() - _thickness) / 2.0, width(), _thickness);
    const QColor color = _color.isValid() ? _color : _theme.themeData().highlight;
    if (_value) {
        paintFilled(painter, bar, *_value, color, _trackColor, _rounded);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = _rounded ? _thickness / 2.0 : 0.0;
    QPainterPath shape;
    shape.addRoundedRect(bar, radius, radius);
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);
    if (_trackColor.alpha() > 0) {
        painter.setBrush(_trackColor);
        painter.drawRect(bar);
    }
    painter.setBrush(color);
    // A segment a third as long as the line runs from beyond the left end to beyond the right.
    const qreal segment = bar.width() / 3.0;
    const qreal left = -segment + (bar.width() + segment) * _phase;
    painter.drawRoundedRect(QRectF(left, bar.top(), segment, bar.height()), radius, radius);
}

} // namespace quorvel
