#pragma once
// A circular progress indicator: a ring filled clockwise from the top to a value, or, without a
// value, an arc that spins while the ring is on screen.
#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    // Spinning until a value is set. The ring fits the widget's size (24 × 24 by default).
    explicit ProgressRing(const ThemeProvider& theme, QWidget* parent = nullptr);

    // 0.0 to 1.0; nothing makes it spin.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return _value; }
    bool isSpinning() const;

    // The arc's colour; the theme's accent when not set.
    void setColor(const QColor& color);
    // The colour of the unfilled ring (transparent by default).
    void setTrackColor(const QColor& color);
    void setStrokeWidth(qreal width);
    void setDiameter(int pixels);

    QSize sizeHint() const override { return { _diameter, _diameter }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _updateSpin();

    const ThemeProvider& _theme;
    std::optional<double> _value;
    QColor _color;
    QColor _trackColor = Qt::transparent;
    qreal _strokeWidth = 3;
    int _diameter = 24;
    // Rotation phase of the spinning arc, 0.0 to 1.0 per turn cycle.
    qreal _phase = 0.0;
    QVariantAnimation* _spin;
};

} // namespace quorvel
