#pragma once
// A slider over a range of real values in fixed steps (a tempo in beats per minute, a volume
// from 0.0 to 2.0), horizontal or vertical. It shows minor ticks at every step, major ticks
// with optional labels every so many steps, the part below the value in the active colour and
// the rest in the inactive colour, and the value in a tooltip while it is dragged. A double
// click is reported (the screens use it to reset a value). It is a QSlider underneath, counting
// steps, so the keyboard treats it as any slider; assistive technology is told the real value,
// or, for a level, a percentage or decibels (a screen reader says the number it is given).
#include <QColor>
#include <QSlider>

#include <functional>

namespace quorvel {

class ThemeProvider;

class TickSlider : public QSlider {
    Q_OBJECT
public:
    TickSlider(const ThemeProvider& theme, Qt::Orientation orientation, QWidget* parent = nullptr);

    // The value runs from `minimum` to `maximum` in steps of `step` (greater than 0); a
    // maximum that is not a whole number of steps away is lowered to the last step.
    void setRealRange(double minimum, double maximum, double step);
    double minimumValue() const { return _minimum; }
    double maximumValue() const { return _minimum + _step * maximum(); }
    double step() const { return _step; }

    double realValue() const;
    // Snaps to the nearest step inside the range.
    void setRealValue(double value);

    // A major tick every `everySteps` steps from the minimum (0: none), labelled or not.
    void setMajorTicks(int everySteps, bool labelled);
    // Minor ticks at every step, or, with `between` above 0, that many evenly spaced between
    // two major ticks instead.
    void setMinorTicks(bool shown, int between = 0);
    // How values are written in labels and the tooltip; the value with up to two decimals when
    // not set.
    void setLabelFormatter(std::function<QString(double)> format);
    QString valueText(double value) const;

    void setActiveColor(const QColor& color);
    void setInactiveColor(const QColor& color);

    // Shows a value that came from elsewhere (a state holder) without reporting it as a change.
    void showRealValue(double value);

    // What a screen reader is given as the value: the real value itself ("60" for 60 bpm, with
    // the label text as the description), the value as a percentage (1.0 is "100"), or the value
    // as a gain in decibels (1.0 is "0", 0.5 is "-6"; silence is -60).
    enum class SpokenValue { asShown, percent, decibels };
    void setSpokenValue(SpokenValue spoken);
    SpokenValue spokenValue() const { return _spoken; }
    // The value as a screen reader is given it, for this slider's setting.
    double spokenNumber(double value) const;
    double realFromSpoken(double spoken) const;

    // While dragging the value is shown in a tooltip, beside the thumb: above a horizontal
    // slider, to the right of a vertical one unless asked to the left.
    void setValueTooltip(bool shown, Qt::Edge side = Qt::RightEdge);
    bool isShowingValueTooltip() const { return _tooltipShown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The person moved the value (dragging, clicking, keys); not sent by showRealValue.
    void realValueChanged(double value);
    // A change is complete: the pointer was released after moving the value, or a key moved it.
    void valueCommitted();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Geometry along the slider's axis: where the minimum and the maximum sit, in pixels.
    qreal _axisStart() const;
    qreal _axisEnd() const;
    QPointF _pointFor(int steps) const;
    QPointF _pointForReal(qreal steps) const;
    int _stepsAt(const QPoint& pos) const;
    qreal _endMargin() const;
    void _showValueTooltip();
    void _hideValueTooltip();

    const ThemeProvider& _theme;
    double _minimum = 0.0;
    double _step = 1.0;
    int _majorEvery = 0;
    bool _majorLabelled = false;
    bool _minorShown = true;
    int _minorBetween = 0;
    bool _valueTooltip = true;
    Qt::Edge _tooltipSide = Qt::RightEdge;
    bool _showing = false;
    int _pressValue = 0;
    std::function<QString(double)> _format;
    QColor _activeColor;
    QColor _inactiveColor;
    bool _hovered = false;
    bool _tooltipShown = false;
    SpokenValue _spoken = SpokenValue::asShown;
};

} // namespace quorvel
