/*
 * A slider over real numbers, held in Qt as whole steps from 0: the real value is _minimum + _step
 * * value(). Painting and hit testing both take the track's ends from _axisStart and _axisEnd, so
 * a press lands on the step drawn there. One valueChanged handler refreshes the spoken description
 * and the tooltip, and emits realValueChanged unless showRealValue made the change. valueCommitted
 * comes later, after a drag or key press that moved the value. Assistive technology reads and sets
 * the value through TickSliderAccessible, in the unit chosen by setSpokenValue.
 */
#include "components/tick_slider.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace quorvel {

namespace {

constexpr qreal trackThickness = 4;
constexpr qreal thumbRadius = 8;
constexpr qreal haloRadius = 16;
// The track's centre line, from the slider's top (horizontal) or left edge (vertical).
constexpr qreal trackCentre = haloRadius;
constexpr qreal majorTickLength = 6;
constexpr int labelPixels = 11;
// Minor ticks closer together than this would only blur the track.
constexpr qreal minimumTickSpacing = 6;
// The quietest gain a decibel slider speaks: its zero.
constexpr double silenceDecibels = -60.0;

// The slider's value for assistive technology in the unit it speaks, not in Qt's steps.
class TickSliderAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TickSliderAccessible(TickSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider)
    {
        addControllingSignal(QStringLiteral("valueChanged(int)"));
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface has to be handed out here, since the base class does not know that
        // this class implements it.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return _slider()->spokenNumber(_slider()->realValue()); }
    // The way in mirrors the way out: the spoken number is turned into a real one, which
    // setRealValue then snaps to a step.
    void setCurrentValue(const QVariant& value) override { _slider()->setRealValue(_slider()->realFromSpoken(value.toDouble())); }
    QVariant maximumValue() const override { return _slider()->spokenNumber(_slider()->maximumValue()); }
    QVariant minimumValue() const override { return _slider()->spokenNumber(_slider()->minimumValue()); }
    QVariant minimumStepSize() const override
    {
        // Equal steps of gain are not equal in decibels, so the step is measured at the top of the
        // range. With 0 to 1 in steps of 0.1 it compares 0.9 (-0.9 dB) with 1.0 (0 dB) and answers
        // 0.9.
        const TickSlider* slider = _slider();
        const double from = slider->minimumValue() + slider->step() * std::max(0, slider->maximum() - 1);
        return std::abs(slider->spokenNumber(from + slider->step()) - slider->spokenNumber(from));
    }

private:
    TickSlider* _slider() const { return static_cast<TickSlider*>(widget()); }
};

QAccessibleInterface* tickSliderFactory(const QString&, QObject* object)
{
    // Returning null for other objects leaves them to the factories installed for them.
    if (auto* slider = qobject_cast<TickSlider*>(object))
        return new TickSliderAccessible(slider);
    return nullptr;
}

} // namespace

TickSlider::TickSlider(const ThemeProvider& theme, Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
    , _theme(theme)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The static makes the factory install once per program, with the first slider, however many
    // are made.
    static const bool accessibleAsSpoken = [] {
        QAccessible::installFactory(tickSliderFactory);
        return true;
    }();
    Q_UNUSED(accessibleAsSpoken);
    setFont(textFont(labelPixels));
    // Until setRealRange is called there are no steps, and a mouse press is left to QSlider.
    setRange(0, 0);
    setPageStep(1);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (_spoken == SpokenValue::asShown)
            setAccessibleDescription(valueText(realValue()));
        // The tooltip is up only between a mouse press and its release, so key presses and values
        // set by code do not raise it.
        if (_tooltipShown)
            _showValueTooltip();
        if (!_showing)
            emit realValueChanged(realValue());
    });
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

// Qt's range becomes the number of whole steps that fit. From 0 to 1 in steps of 0.3 that is 3, so
// the highest value is 0.9. Without the tolerance, 0.3 / 0.1 comes out just under 3 and would
// floor to 2.
void TickSlider::setRealRange(double minimum, double maximum, double step)
{
    _minimum = minimum;
    // A step of zero or less is replaced by 1, since the conversions divide by it.
    _step = step > 0 ? step : 1.0;
    // The small tolerance keeps 0.1-steps from losing their last step to rounding.
    const int steps = std::max(0, int(std::floor((maximum - minimum) / _step + 1e-9)));
    const double keep = realValue();
    blockSignals(true);
    setRange(0, steps);
    blockSignals(false);
    setRealValue(keep);
    updateGeometry();
    update();
}

double TickSlider::realValue() const
{
    return _minimum + _step * value();
}

void TickSlider::setRealValue(double value)
{
    // Snaps to the nearest step, and QSlider clamps the result to the range. With a minimum of 20
    // and a step of 5, 33 is 2.6 steps, becomes 3 and reads back as 35.
    setValue(int(std::lround((value - _minimum) / _step)));
}

void TickSlider::setMajorTicks(int everySteps, bool labelled)
{
    // Zero turns major ticks off. Anything below is raised to zero, because the tick loops advance
    // by this number and must not stand still or run backwards.
    _majorEvery = std::max(0, everySteps);
    _majorLabelled = labelled;
    updateGeometry();
    update();
}

void TickSlider::setMinorTicks(bool shown, int between)
{
    _minorShown = shown;
    _minorBetween = std::max(0, between);
    update();
}

void TickSlider::showRealValue(double value)
{
    if (isSliderDown())
        return; // the person's drag wins until it ends
    // valueChanged is delivered inside setRealValue, so the flag covers exactly this change. It
    // lets a caller mirror a value without hearing it back as the person's own change.
    _showing = true;
    setRealValue(value);
    _showing = false;
}

void TickSlider::setValueTooltip(bool shown, Qt::Edge side)
{
    _valueTooltip = shown;
    _tooltipSide = side;
    if (!shown && _tooltipShown)
        _hideValueTooltip();
}

void TickSlider::setSpokenValue(SpokenValue spoken)
{
    _spoken = spoken;
    // The number says it all for a percentage; decibels are named, the real value is described
    // by its label text.
    switch (spoken) {
    case SpokenValue::asShown:
        setAccessibleDescription(valueText(realValue()));
        break;
    case SpokenValue::percent:
        setAccessibleDescription(QString());
        break;
    case SpokenValue::decibels:
        setAccessibleDescription(QStringLiteral("decibels"));
        break;
    }
}

double TickSlider::spokenNumber(double value) const
{
    switch (_spoken) {
    case SpokenValue::asShown:
        return value;
    case SpokenValue::percent:
        // Rounds to a tenth of a percent: 0.4567 becomes 456.7, then 457, then 45.7.
        return std::round(value * 1000.0) / 10.0;
    case SpokenValue::decibels:
        // Zero has no logarithm, so it is spoken as the floor of -60, as is anything quieter. A
        // gain of 0.5 gives 200 * log10(0.5) = -60.2, rounded to -60 and divided by 10: -6 dB.
        return value <= 0 ? silenceDecibels : std::max(silenceDecibels, std::round(200.0 * std::log10(value)) / 10.0);
    }
    return value;
}

double TickSlider::realFromSpoken(double spoken) const
{
    switch (_spoken) {
    case SpokenValue::asShown:
        return spoken;
    case SpokenValue::percent:
        return spoken / 100.0;
    case SpokenValue::decibels:
        // The floor maps back to a true zero rather than to a gain of 0.001. Otherwise this undoes
        // spokenNumber up to its rounding: -6 dB gives about 0.501.
        return spoken <= silenceDecibels ? 0.0 : std::pow(10.0, spoken / 20.0);
    }
    return spoken;
}

void TickSlider::setLabelFormatter(std::function<QString(double)> format)
{
    _format = std::move(format);
    // The description quotes the formatted value, so a new formatter must refresh it even though
    // the value has not moved.
    if (_spoken == SpokenValue::asShown)
        setAccessibleDescription(valueText(realValue()));
    updateGeometry();
    update();
}

QString TickSlider::valueText(double value) const
{
    if (_format)
        return _format(value);
    QString text = QString::number(value, 'f', 2);
    // Strips zeros only while a decimal point is left: "2.50" becomes "2.5" and "100.00" becomes
    // "100", not "1".
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

void TickSlider::setActiveColor(const QColor& color)
{
    if (color == _activeColor)
        return;
    _activeColor = color;
    update();
}

void TickSlider::setInactiveColor(const QColor& color)
{
    if (color == _inactiveColor)
        return;
    _inactiveColor = color;
    update();
}

qreal TickSlider::_endMargin() const
{
    // Never less than the halo's radius, so the halo fits inside the widget at both ends.
    qreal margin = haloRadius;
    // Labels are centred on their ticks along a horizontal slider, so the first and last ones
    // need room beyond the track's ends.
    if (_majorEvery > 0 && _majorLabelled && orientation() == Qt::Horizontal) {
        const QFontMetrics metrics(font());
        margin = std::max<qreal>(margin, metrics.horizontalAdvance(valueText(_minimum)) / 2.0 + 2);
        margin = std::max<qreal>(margin, metrics.horizontalAdvance(valueText(maximumValue())) / 2.0 + 2);
    }
    return margin;
}

qreal TickSlider::_axisStart() const
{
    // Horizontal sliders grow to the right, vertical ones upwards.
    return orientation() == Qt::Horizontal ? _endMargin() : height() - _endMargin();
}

qreal TickSlider::_axisEnd() const
{
    return orientation() == Qt::Horizontal ? width() - _endMargin() : _endMargin();
}

QPointF TickSlider::_pointFor(int steps) const
{
    return _pointForReal(steps);
}

QPointF TickSlider::_pointForReal(qreal steps) const
{
    // Takes fractions of a step, which minor ticks between major ones can need. Without a range
    // the point stays at the start of the track.
    const qreal fraction = maximum() > 0 ? steps / maximum() : 0.0;
    const qreal along = _axisStart() + (_axisEnd() - _axisStart()) * fraction;
    return orientation() == Qt::Horizontal ? QPointF(along, trackCentre) : QPointF(trackCentre, along);
}

int TickSlider::_stepsAt(const QPoint& pos) const
{
    const qreal along = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    // Negative on a vertical slider, where the start is at the bottom; the signs cancel in the
    // division. With a height of 200 and margins of 16 the span runs from 184 to 16, so y = 100
    // gives -84 / -168 = 0.5, or step 5 of 10.
    const qreal span = _axisEnd() - _axisStart();
    if (span == 0 || maximum() == 0)
        return 0;
    // A drag past either end holds the first or last step.
    const qreal fraction = std::clamp((along - _axisStart()) / span, 0.0, 1.0);
    return int(std::lround(fraction * maximum()));
}

QSize TickSlider::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Adds up what lies across the track: 32 for the halo, 8 for ticks and their gap, then the
    // label's height, or on a vertical slider the widest label plus 4.
    int across = int(2 * haloRadius);
    if (_majorEvery > 0)
        across += int(majorTickLength) + 2;
    if (_majorEvery > 0 && _majorLabelled) {
        if (orientation() == Qt::Horizontal) {
            across += metrics.height();
        } else {
            int widest = 0;
            for (int s = 0; s <= maximum(); s += _majorEvery)
                widest = std::max(widest, metrics.horizontalAdvance(valueText(_minimum + _step * s)));
            across += widest + 4;
        }
    }
    return orientation() == Qt::Horizontal ? QSize(200, across) : QSize(across, 200);
}

QSize TickSlider::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return orientation() == Qt::Horizontal ? QSize(int(4 * haloRadius), hint.height())
                                           : QSize(hint.width(), int(4 * haloRadius));
}

void TickSlider::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = _theme.themeData();
    const bool horizontal = orientation() == Qt::Horizontal;
    // An invalid colour means none was set, and the theme's is used; this keeps the slider in step
    // with theme changes.
    const QColor active = withAlpha(_activeColor.isValid() ? _activeColor : theme.highlight.lighter(160),
                                    isEnabled() ? 1.0 : 0.38);
    const QColor inactive = _inactiveColor.isValid() ? _inactiveColor : withAlpha(theme.onSurface, 0.24);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF start = _pointFor(0);
    const QPointF end = _pointFor(maximum());
    const QPointF thumb = _pointFor(value());

    QPen track(inactive, trackThickness, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(track);
    painter.drawLine(start, end);
    // The active part is drawn over the full track, from the start to the thumb.
    track.setColor(active);
    painter.setPen(track);
    painter.drawLine(start, thumb);

    // Minor ticks: a dot at every step (or evenly between the major ticks), in the colour of
    // the other part of the track.
    const qreal spacing = maximum() > 0 ? std::abs(_axisEnd() - _axisStart()) / maximum() : 0;
    if (_minorShown && maximum() > 0 && _minorBetween > 0 && _majorEvery > 0) {
        painter.setPen(Qt::NoPen);
        // With a major tick every 5 steps and one dot between, dots fall every 2.5 steps. The
        // tolerance in the loop keeps the last dot when the sum of fractions drifts slightly above
        // the maximum.
        const qreal every = qreal(_majorEvery) / (_minorBetween + 1);
        for (qreal s = 0; s <= maximum() + 1e-9; s += every) {
            painter.setBrush(s <= value() ? withAlpha(theme.onSurface, 0.45) : withAlpha(active, 0.7));
            painter.drawEllipse(_pointForReal(s), 1.0, 1.0);
        }
    } else if (_minorShown && maximum() > 0 && spacing >= minimumTickSpacing) {
        // One dot per step, if there is room: a track of 168 with 20 steps spaces them 8.4 apart
        // and shows them, while 40 steps leave 4.2 and show none.
        painter.setPen(Qt::NoPen);
        for (int s = 0; s <= maximum(); ++s) {
            painter.setBrush(s <= value() ? withAlpha(theme.onSurface, 0.45) : withAlpha(active, 0.7));
            painter.drawEllipse(_pointFor(s), 1.0, 1.0);
        }
    }

    // Major ticks beside the track, with their labels beyond them.
    if (_majorEvery > 0) {
        painter.setFont(font());
        const QFontMetrics metrics(font());
        for (int s = 0; s <= maximum(); s += _majorEvery) {
            const QPointF at = _pointFor(s);
            painter.setPen(QPen(withAlpha(theme.onSurface, 0.45), 1));
            // Ticks run from 21 to 27 across the slider and labels begin at 29, within the room
            // sizeHint reserves.
            const qreal from = trackCentre + trackThickness / 2.0 + 3;
            if (horizontal)
                painter.drawLine(QPointF(at.x(), from), QPointF(at.x(), from + majorTickLength));
            else
                painter.drawLine(QPointF(from, at.y()), QPointF(from + majorTickLength, at.y()));
            if (!_majorLabelled)
                continue;
            painter.setPen(withAlpha(theme.onSurface, isEnabled() ? 0.7 : 0.38));
            const QString label = valueText(_minimum + _step * s);
            const qreal beyond = from + majorTickLength + 2;
            if (horizontal) {
                const qreal w = metrics.horizontalAdvance(label);
                painter.drawText(QRectF(at.x() - w / 2.0 - 1, beyond, w + 2, metrics.height()), Qt::AlignCenter, label);
            } else {
                painter.drawText(QRectF(beyond + 2, at.y() - metrics.height() / 2.0, width() - beyond - 2, metrics.height()),
                                 Qt::AlignVCenter | Qt::AlignLeft, label);
            }
        }
    }

    painter.setPen(Qt::NoPen);
    if (isEnabled() && (_hovered || isSliderDown() || hasFocus())) {
        painter.setBrush(withAlpha(active, isSliderDown() ? 0.24 : 0.14));
        painter.drawEllipse(thumb, haloRadius, haloRadius);
    }
    // The thumb is drawn last, so it covers the track, the dots and the centre of the halo.
    painter.setBrush(active);
    painter.drawEllipse(thumb, thumbRadius, thumbRadius);
}

void TickSlider::_showValueTooltip()
{
    if (!_valueTooltip)
        return;
    _tooltipShown = true;
    const QPointF thumb = _pointFor(value());
    const QString text = valueText(realValue());
    QPoint at;
    if (orientation() == Qt::Horizontal) {
        at = QPoint(int(thumb.x()) - 12, -34);
    } else if (_tooltipSide == Qt::LeftEdge) {
        // Estimates the tooltip's width, so that its right end stays clear of the halo.
        const int width = fontMetrics().horizontalAdvance(text) + 24;
        at = QPoint(int(thumb.x() - haloRadius - 4) - width, int(thumb.y()) - 12);
    } else {
        at = QPoint(int(thumb.x() + haloRadius + 4), int(thumb.y()) - 12);
    }
    QToolTip::showText(mapToGlobal(at), text, this);
}

void TickSlider::_hideValueTooltip()
{
    _tooltipShown = false;
    QToolTip::hideText();
}

void TickSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || maximum() == minimum()) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    // Kept so that the release can tell whether the drag changed anything.
    _pressValue = value();
    // The slider is down before it moves, so a handler of the change that calls showRealValue
    // cannot pull the thumb away.
    setSliderDown(true);
    setSliderPosition(_stepsAt(event->position().toPoint()));
    _showValueTooltip();
    update();
}

void TickSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    event->accept();
    setSliderPosition(_stepsAt(event->position().toPoint()));
}

void TickSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    setSliderPosition(_stepsAt(event->position().toPoint()));
    // Released before valueCommitted is emitted, so a handler may call showRealValue and have it
    // take effect.
    setSliderDown(false);
    _hideValueTooltip();
    update();
    // Compared with the value at the press: dragging away and back commits nothing, though
    // realValueChanged was emitted on the way.
    if (value() != _pressValue)
        emit valueCommitted();
}

void TickSlider::keyPressEvent(QKeyEvent* event)
{
    // A key has no drag to wait for, so a press that moves the value commits at once; one at the
    // end of the range does not.
    const int before = value();
    QSlider::keyPressEvent(event);
    if (value() != before)
        emit valueCommitted();
}

void TickSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class is not called, since by default it treats a double click as another press,
    // which would move the thumb again.
    event->accept();
    emit doubleClicked();
}

void TickSlider::enterEvent(QEnterEvent* event)
{
    _hovered = true;
    update();
    QSlider::enterEvent(event);
}

void TickSlider::leaveEvent(QEvent* event)
{
    _hovered = false;
    update();
    QSlider::leaveEvent(event);
}

} // namespace quorvel
