/*
 * Draws a ring that either shows a value as an arc or spins while there is none. Setters store
 * their input and request a repaint; setValue, show and hide also go through _updateSpin, which
 * keeps the animation in step. The animation supplies a phase from 0 to 1, and paintEvent derives
 * both the length and the rotation of the arc from it.
 */
#include "components/progress_ring.h"

#include "providers/theme_provider.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quorvel {

ProgressRing::ProgressRing(const ThemeProvider& theme, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _spin(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One cycle lasts 1.4 seconds and repeats until _updateSpin stops it.
    _spin->setStartValue(0.0);
    _spin->setEndValue(1.0);
    _spin->setDuration(1400);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& phase) {
        _phase = phase.toReal();
        update();
    });
    // Needed for rings without a colour of their own, which read the theme's highlight at each
    // paint.
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

// No value means spinning; a given value is clamped to 0.0 to 1.0. It must be stored before
// _updateSpin, which asks isSpinning().
void ProgressRing::setValue(std::optional<double> value)
{
    if (value)
        value = std::clamp(*value, 0.0, 1.0);
    _value = value;
    _updateSpin();
    update();
}

bool ProgressRing::isSpinning() const
{
    return !_value.has_value();
}

void ProgressRing::setColor(const QColor& color)
{
    _color = color;
    update();
}

void ProgressRing::setTrackColor(const QColor& color)
{
    _trackColor = color;
    update();
}

void ProgressRing::setStrokeWidth(qreal width)
{
    _strokeWidth = width;
    update();
}

void ProgressRing::setDiameter(int pixels)
{
    _diameter = pixels;
    setFixedSize(pixels, pixels);
}

// Starts a spin that was asked for while the ring was hidden.
void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _updateSpin();
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _updateSpin();
}

void ProgressRing::_updateSpin()
{
    // The spin runs only while it can be seen, so hidden rings cost nothing.
    const bool run = isSpinning() && isVisible();
    if (run && _spin->state() != QAbstractAnimation::Running)
        _spin->start();
    else if (!run && _spin->state() == QAbstractAnimation::Running)
        _spin->stop();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen reaches half its width beyond the path, so the ring is inset to stay inside the
    // widget: 40 pixels with a stroke of 4 give a side of 36 at offset 2.
    const qreal side = std::min(width(), height()) - _strokeWidth;
    const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    if (_trackColor.alpha() > 0) {
        painter.setPen(QPen(_trackColor, _strokeWidth));
        painter.drawEllipse(ring);
    }
    painter.setPen(QPen(_color.isValid() ? _color : _theme.themeData().highlight, _strokeWidth, Qt::SolidLine, Qt::RoundCap));
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    if (_value) {
        // Starts at twelve o'clock, and the negative span runs clockwise: 0.25 gives -1440, a
        // quarter turn. At 0 no arc is drawn.
        if (*_value > 0)
            painter.drawArc(ring, 90 * 16, -int(std::round(*_value * 360 * 16)));
        return;
    }
    // The arc grows and shrinks while the whole ring turns, as a busy indicator does.
    const qreal swell = (1.0 - std::cos(_phase * 2 * M_PI)) / 2.0;
    // swell goes from 0 to 1 at mid-cycle and back, so the arc grows from 30 to 270 degrees and
    // shrinks again.
    const int span = int((30 + 240 * swell) * 16);
    // The start makes two full clockwise turns per cycle. Phase 0 gives 90 degrees and phase 1
    // gives -630, the same direction, and swell is 0 at both, so the loop has no visible jump.
    const int start = int((90 - _phase * 720 - 120 * swell) * 16);
    painter.drawArc(ring, start, -span);
}

} // namespace quorvel
