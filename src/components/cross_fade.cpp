#include "components/cross_fade.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVariantAnimation>

namespace quorvel {

// The picture of what was shown before a fade, drawn over the new widget at a falling opacity.
class CrossFade::Picture final : public QWidget {
public:
    explicit Picture(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void start(const QPixmap& picture)
    {
        _picture = picture;
        _opacity = 1.0;
        raise();
        show();
        update();
    }

    void setOpacity(qreal opacity)
    {
        if (opacity == _opacity)
            return;
        _opacity = opacity;
        update();
    }

    qreal opacity() const { return isVisible() ? _opacity : 0.0; }

    void stop()
    {
        hide();
        _picture = QPixmap();
        _opacity = 0.0;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawPixmap(QPoint(0, 0), _picture);
    }

private:
    QPixmap _picture;
    qreal _opacity = 0.0;
};

CrossFade::CrossFade(QWidget* first, QWidget* second, int durationMs, QWidget* parent)
    : QWidget(parent)
    , _widgets { first, second }
    , _fade(new QVariantAnimation(this))
{
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(first);
    stack->addWidget(second);
    for (QWidget* widget : _widgets)
        widget->installEventFilter(this);
    // Not in the layout: it covers the whole of this widget, over both.
    _picture = new Picture(this);
    _fade->setDuration(durationMs);
    _fade->setStartValue(1.0);
    _fade->setEndValue(0.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { _picture->setOpacity(value.toReal()); });
    connect(_fade, &QVariantAnimation::finished, this, &CrossFade::_settle);
    _settle();
}

void CrossFade::setCurrent(int which)
{
    which = which ? 1 : 0;
    if (which == _current)
        return;
    // What is shown here now as it looks this moment, the window's background behind it and a
    // running fade's picture included: a picture of the widget alone would leave its
    // see-through parts to the new widget from the first frame.
    const QPixmap outgoing
        = isVisible() && _drawn && !size().isEmpty() ? window()->grab(QRect(mapTo(window(), QPoint(0, 0)), size())) : QPixmap();
    _current = which;
    _drawn = _drawn && !outgoing.isNull();
    _fade->stop();
    _settle();
    if (outgoing.isNull())
        return;
    _picture->setGeometry(rect());
    _picture->start(outgoing);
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

qreal CrossFade::outgoingOpacity() const
{
    return _picture->opacity();
}

void CrossFade::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A picture of the old size would no longer line up with what it covers.
    if (isFading())
        finish();
}

void CrossFade::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _drawn = false;
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == _widgets[_current])
        _drawn = true;
    return QWidget::eventFilter(watched, event);
}

void CrossFade::_settle()
{
    if (!isFading())
        _picture->stop();
    for (int i = 0; i < 2; ++i)
        _widgets[i]->setVisible(i == _current);
}

} // namespace quorvel
