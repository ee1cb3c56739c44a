#pragma once
// A slider over a range of real values in fixed steps (a tempo in beats per minute, a volume
// from 0.0 to 2.0), horizontal or vertical. It shows minor ticks at every step, major ticks
// with optional labels every so many steps, the part below the value in the active colour and
// the rest in the inactive colour, and the value in a tooltip while it is dragged. A double
// click is reported (the screens use it to reset a value). It is a QSlider underneath, counting
// steps, so the keyboard and assistive technology treat it as any slider.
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
    void setMinorTicks(bool shown);
    // How values are written in labels and the tooltip; the value with up to two decimals when
    // not set.
    void setLabelFormatter(std::function<QString(double)> format);
    QString valueText(double value) const;

    void setActiveColor(const QColor& color);
    void setInactiveColor(const QColor& color);

    // While dragging the value is shown in a tooltip.
    bool isShowingValueTooltip() const { return _tooltipShown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void realValueChanged(double value);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Geometry along the slider's axis: where the minimum and the maximum sit, in pixels.
    qreal _axisStart() const;
    qreal _axisEnd() const;
    QPointF _pointFor(int steps) const;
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
    std::function<QString(double)> _format;
    QColor _activeColor;
    QColor _inactiveColor;
    bool _hovered = false;
    bool _tooltipShown = false;
};

} // namespace quorvel
