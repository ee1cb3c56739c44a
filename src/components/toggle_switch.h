#pragma once
// An on/off switch with its label beside it. It is a check box underneath, so the keyboard
// (Space), the checked signal and assistive technology (a check box named by its label) all
// work as for any check box; only the painting differs. The switch can be drawn larger or
// smaller (scale) and faded (opacity) without changing how it behaves.
#include <QCheckBox>
#include <QColor>

class QVariantAnimation;

namespace quorvel {

class ThemeProvider;

class ToggleSwitch : public QCheckBox {
    Q_OBJECT
public:
    ToggleSwitch(const ThemeProvider& theme, const QString& label, QWidget* parent = nullptr);

    // 1.0 draws the track 36 × 14 with a 20-pixel thumb.
    void setScale(double scale);
    double scale() const { return _scale; }
    // Opacity of the whole control, 0.0 to 1.0.
    void setOpacity(double opacity);
    double opacity() const { return _opacity; }
    // The track and thumb colour while on; the theme's accent when not set.
    void setActiveColor(const QColor& color);
    // The label before the switch (both right-aligned) instead of after it, with `gap` pixels
    // between them.
    void setLabelFirst(bool first, int gap = 10);
    bool isLabelFirst() const { return _labelFirst; }

    // Moves the thumb to where the state puts it at once (the move is otherwise animated).
    void finishAnimation();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSizeF _trackSize() const;
    qreal _thumbDiameter() const;

    const ThemeProvider& _theme;
    double _scale = 1.0;
    double _opacity = 1.0;
    QColor _activeColor;
    bool _labelFirst = false;
    int _labelGap = 10;
    bool _hovered = false;
    // 0.0 off to 1.0 on; follows the checked state through the animation.
    qreal _position = 0.0;
    QVariantAnimation* _slide;
};

} // namespace quorvel
