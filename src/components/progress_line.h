#pragma once
// A thin horizontal progress bar: filled to a value, or, without a value, a segment that runs
// along it while it is on screen. Used for a score's work in progress, file loading and a card
// that is opening.
#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(const ThemeProvider& theme, QWidget* parent = nullptr);

    // 0.0 to 1.0; nothing makes it run along.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return _value; }
    bool isRunning() const { return !_value.has_value(); }

    // The fill colour (the theme's accent when not set) and the colour of the rest.
    void setColor(const QColor& color);
    void setTrackColor(const QColor& color);
    // Rounded ends on the line and the fill.
    void setRoundedEnds(bool rounded);
    // Thickness in pixels (2 by default); the widget is that high.
    void setThickness(int pixels);

    QSize sizeHint() const override { return { 100, _thickness }; }

    // Paints a line filled to `value` (0.0 to 1.0) into `bar` as the widget paints one, for
    // pictures that draw such a line without a widget of its own (a card in a painted list).
    static void paintFilled(QPainter& painter, const QRectF& bar, double value, const QColor& color,
                            const QColor& trackColor, bool roundedEnds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _updateRun();

    const ThemeProvider& _theme;
    std::optional<double> _value = 0.0;
    QColor _color;
    QColor _trackColor = Qt::transparent;
    bool _rounded = false;
    int _thickness = 2;
    qreal _phase = 0.0;
    QVariantAnimation* _run;
};

} // namespace quorvel
