#include "components/cross_fade.h"

#include <QGraphicsOpacityEffect>
#include <QStackedLayout>
#include <QVariantAnimation>

namespace quorvel {

CrossFade::CrossFade(QWidget* first, QWidget* second, int durationMs, QWidget* parent)
    : QWidget(parent)
    , _widgets { first, second }
    , _fade(new QVariantAnimation(this))
{
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(first);
    stack->addWidget(second);
    _fade->setDuration(durationMs);
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = value.toReal();
        for (int i = 0; i < 2; ++i) {
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_widgets[i]->graphicsEffect()))
                effect->setOpacity(i == _current ? t : 1.0 - t);
        }
    });
    connect(_fade, &QVariantAnimation::finished, this, &CrossFade::_settle);
    _settle();
}

void CrossFade::setCurrent(int which)
{
    which = which ? 1 : 0;
    if (which == _current)
        return;
    _current = which;
    // Both are shown while the fade runs; each gets an opacity effect only for its duration.
    for (int i = 0; i < 2; ++i) {
        auto* effect = new QGraphicsOpacityEffect(_widgets[i]);
        effect->setOpacity(i == _current ? 0.0 : 1.0);
        _widgets[i]->setGraphicsEffect(effect);
        _widgets[i]->show();
    }
    _widgets[_current]->raise();
    _fade->stop();
    _fade->start();
}

bool CrossFade::isFading() const
{
    return _fade->state() == QAbstractAnimation::Running;
}

void CrossFade::finish()
{
    if (isFading())
        _fade->setCurrentTime(_fade->duration());
}

void CrossFade::_settle()
{
    for (int i = 0; i < 2; ++i) {
        _widgets[i]->setGraphicsEffect(nullptr);
        _widgets[i]->setVisible(i == _current);
    }
}

} // namespace quorvel
