/*
 * Draws a section's playback position as a track with a thumb and turns mouse and key input into
 * seek requests. Reported positions and the person's own seeks both end in _pace, whose shown
 * value is what gets painted and what the arrow keys step from, while the slider's maximum() holds
 * the length. A drag is kept apart in _pending until the release, so reports go on moving the
 * thumb meanwhile.
 */
#include "components/practice/progress_bar.h"

#include "components/accessibility.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

constexpr qreal trackThickness = 2;
constexpr qreal thumbRadius = 6;
// The track ends this far inside the widget, so that the thumb fits at both ends.
constexpr qreal endMargin = 8;

} // namespace

ProgressBar::ProgressBar(const ThemeProvider& theme, Scheduler& scheduler, QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , _theme(theme)
    , _pace(scheduler, *this, 1000)
{
    setObjectName(QStringLiteral("progressBar"));
    setAccessibleName(QStringLiteral("Position in the section"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setRange(0, 0);
    setAccessibleValueScale(this, 0.001, 1);
}

void ProgressBar::showPosition(qint64 positionMs, qint64 durationMs)
{
    // The slider's range is an int, so the length is cut to fit, and a negative one counts as 0. A
    // position past the end stops there: 61000 in a section of 60000 is shown as 60000.
    const int maximum = int(std::clamp<qint64>(durationMs, 0, std::numeric_limits<int>::max()));
    if (maximum != this->maximum()) {
        // A shorter range can make the slider clamp its value and emit valueChanged, which
        // listeners would take for a move.
        const QSignalBlocker quiet(this);
        setRange(0, maximum);
    }
    const int shown = int(std::clamp<qint64>(std::min(positionMs, durationMs), 0, maximum));
    if (shown == _pace.shown())
        return;
    _pace.show(shown);
    _repaintIfMoved();
}

// Compares with the x last painted, not the last one reported, so small steps add up instead of
// being lost. On a 300 pixel track for 300000 ms one pixel is 1000 ms, and a repaint comes after
// about 500 ms.
void ProgressBar::_repaintIfMoved()
{
    // A new position repaints the bar only when the thumb moved to another pixel.
    if (std::abs(_xFor(_pace.shown()) - _paintedX) >= 0.5)
        update();
}

void ProgressBar::_seek(qint64 positionMs)
{
    // The person's own change is told at once, and shown before the engine follows.
    _pace.showNow(int(positionMs));
    _repaintIfMoved();
    emit seekRequested(positionMs);
}

void ProgressBar::setColors(const QColor& active, const QColor& inactive)
{
    if (active == _active && inactive == _inactive)
        return;
    _active = active;
    _inactive = inactive;
    update();
}

// At a width of 316 the span is 300, so 50 percent lies at 8 + 150 = 158.
qreal ProgressBar::trackX(double percent) const
{
    const qreal span = width() - 2 * endMargin;
    return endMargin + span * std::clamp(percent, 0.0, 100.0) / 100.0;
}

qreal ProgressBar::_xFor(qint64 valueMs) const
{
    return trackX(maximum() > 0 ? 100.0 * double(valueMs) / double(maximum()) : 0.0);
}

// The inverse of _xFor: at a width of 316 and a length of 60000, x = 158 gives 30000. A pointer
// beyond either end of the track gives that end's value, and an empty range gives 0.
qint64 ProgressBar::_valueAt(qreal x) const
{
    const qreal span = width() - 2 * endMargin;
    if (span <= 0 || maximum() <= 0)
        return 0;
    const qreal fraction = std::clamp((x - endMargin) / span, 0.0, 1.0);
    return qint64(fraction * maximum());
}

void ProgressBar::sliderChange(SliderChange change)
{
    // The value is what assistive technology is told; the bar paints the position shown.
    if (change != SliderValueChange)
        QSlider::sliderChange(change);
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal y = height() / 2.0;
    const qreal thumb = _xFor(_pace.shown());
    // Recorded on each paint, whatever caused it, as the reference for _repaintIfMoved.
    _paintedX = thumb;
    const QColor active = _active.isValid() ? _active : _theme.themeData().highlight;
    const QColor inactive = _inactive.isValid() ? _inactive : withAlpha(active, 0.3);

    // The order matters: the played part covers the full track, and the thumb comes last so that
    // it stays on top of the ghost and the focus ring.
    painter.setPen(QPen(inactive, trackThickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(endMargin, y), QPointF(width() - endMargin, y));
    painter.setPen(QPen(active, trackThickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(endMargin, y), QPointF(thumb, y));
    painter.setPen(Qt::NoPen);
    if (_pending) {
        // Where the pointer is held: a ghost of the thumb, as the shown value follows the engine.
        painter.setBrush(withAlpha(Qt::white, 0.35));
        painter.drawEllipse(QPointF(_xFor(*_pending), y), thumbRadius, thumbRadius);
    }
    if (_focusRing.shown(hasFocus())) {
        painter.setBrush(withAlpha(active, 0.3));
        painter.drawEllipse(QPointF(thumb, y), thumbRadius * 2, thumbRadius * 2);
    }
    painter.setBrush(active);
    painter.drawEllipse(QPointF(thumb, y), thumbRadius, thumbRadius);
}

void ProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    _pending = _valueAt(event->position().x());
    update();
}

void ProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!_pending) {
        event->ignore();
        return;
    }
    event->accept();
    _pending = _valueAt(event->position().x());
    update();
}

void ProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag leaves the drag in place.
    if (!_pending || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const qint64 released = _valueAt(event->position().x());
    // Cleared before the seek is announced, so a slot of seekRequested already finds pendingSeek()
    // empty.
    _pending.reset();
    update();
    _seek(released);
}

void ProgressBar::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        // Steps from the position shown, not from value(), which may lag behind it. From 3000 a
        // step back gives 0, not -2000.
        _seek(std::max<qint64>(_pace.shown() - keyStepMs, 0));
        break;
    case Qt::Key_Right:
        _seek(std::min<qint64>(_pace.shown() + keyStepMs, maximum()));
        break;
    case Qt::Key_Home:
        _seek(0);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void ProgressBar::focusInEvent(QFocusEvent* event)
{
    _focusRing.focusIn(event);
    QSlider::focusInEvent(event);
    update();
}

void ProgressBar::focusOutEvent(QFocusEvent* event)
{
    _focusRing.focusOut();
    QSlider::focusOutEvent(event);
    update();
}

} // namespace quorvel
