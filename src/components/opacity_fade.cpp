/*
 * Keeps a target and a current opacity, and sends both animated steps and direct jumps through
 * _apply, which adds, updates or removes the widget's opacity effect.
 */
#include "components/opacity_fade.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace quorvel {

OpacityFade::OpacityFade(QWidget* widget, int durationMs)
    : QObject(widget)
    , _widget(widget)
    , _animation(new QVariantAnimation(this))
{
    _animation->setDuration(durationMs);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { _apply(value.toDouble()); });
}

double OpacityFade::current() const
{
    return _current;
}

void OpacityFade::setTarget(double opacity, bool animate)
{
    // Compared with the target and not the current value, so repeating a request does not restart
    // a running fade.
    if (opacity == _target)
        return;
    _target = opacity;
    _animation->stop();
    if (!animate || !_widget->isVisible()) {
        _apply(opacity);
        return;
    }
    // Starts from the opacity reached so far: a fade reversed at 0.4 goes on from 0.4 without a
    // jump.
    _animation->setStartValue(_current);
    _animation->setEndValue(opacity);
    _animation->start();
}

void OpacityFade::finish()
{
    _animation->stop();
    _apply(_target);
}

void OpacityFade::_apply(double opacity)
{
    _current = opacity;
    if (opacity >= 1.0) {
        // Setting a null effect also deletes the old one, so the next fade creates another.
        _widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(_widget);
        _widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace quorvel
