#pragma once
// Fades a whole widget (its children included) to an opacity, animated or at once. At full
// opacity the widget is drawn directly, without an effect, so a faded-in area that repaints
// often costs nothing extra; the effect is there only while the widget is faded or fading.
#include <QObject>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace quorvel {

class OpacityFade final : public QObject {
    Q_OBJECT
public:
    OpacityFade(QWidget* widget, int durationMs = 300);

    // The opacity the widget goes to (and, once the fade is done, has).
    double target() const { return _target; }
    double current() const;
    void setTarget(double opacity, bool animate = true);
    // Jumps a running fade to its end.
    void finish();

private:
    void _apply(double opacity);

    QWidget* _widget;
    QVariantAnimation* _animation;
    double _target = 1.0;
    double _current = 1.0;
};

} // namespace quorvel
