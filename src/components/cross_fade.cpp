#include "components/cross_fade.h"

#include "platform/background_work.h"

#include <QBackingStore>
#include <QPainter>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <cstring>

namespace quorvel {

namespace {

// The image the window's backing store holds, the pixels it last drew, where the platform keeps
// one in memory (the raster backends of the desktop and offscreen); null elsewhere.
const QImage* shownPixels(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    return !image->isNull() && image->depth() % 8 == 0 ? image : nullptr;
}

// The device pixels of `image` that `area`, in logical pixels, covers.
QRect devicePart(const QImage& image, const QRect& area)
{
    const qreal ratio = image.devicePixelRatio();
    return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
}

// Whether `canvas` takes a copy of the part of `shown` that `area` covers as it is, without
// being made anew.
bool fits(const QImage& canvas, const QImage& shown, const QRect& area)
{
    return canvas.size() == devicePart(shown, area).size() && canvas.format() == shown.format();
}

} // namespace

// The picture of what was shown before a fade, drawn over the new widget at a falling opacity.
class CrossFade::Picture final : public QWidget {
public:
    explicit Picture(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void start(const QImage& picture)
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
        _picture = QImage();
        _opacity = 0.0;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(_opacity);
        painter.drawImage(QPoint(0, 0), _picture);
    }

private:
    QImage _picture;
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
    connect(&_canvasAhead, &QFutureWatcherBase::finished, this, [this] {
        // Taken out of the future, which keeps no copy: a shared canvas would be copied into new
        // memory when a capture writes into it, the very cost it is made to spare.
        QImage made = _canvasAhead.future().takeResult();
        const QImage* shown = isVisible() ? shownPixels(window()) : nullptr;
        if (shown && fits(made, *shown, rect()))
            _canvas = std::move(made);
        else
            _prepareCanvas();
    });
    _settle();
}

void CrossFade::setCurrent(int which)
{
    which = which ? 1 : 0;
    if (which == _current)
        return;
    const bool captured = _capture();
    _current = which;
    _drawn = _drawn && captured;
    _fade->stop();
    _settle();
    if (!captured)
        return;
    _picture->setGeometry(rect());
    _picture->start(_canvas);
    _fade->start();
}

bool CrossFade::_capture()
{
    if (!isVisible() || !_drawn || size().isEmpty())
        return false;
    // What is shown here now as it looks this moment, the window's background behind it and a
    // running fade's picture included: a picture of the widget alone would leave its
    // see-through parts to the new widget from the first frame.
    const QRect area(mapTo(window(), QPoint(0, 0)), size());
    // A running fade's picture is in what the window shows; let go of it, so that the canvas is
    // not shared and the copy goes into the canvas's own memory.
    _picture->stop();
    const QImage* shown = shownPixels(window());
    const QRect source = shown ? devicePart(*shown, area) : QRect();
    if (!shown || !shown->rect().contains(source)) {
        // Nothing drawn to read here: the window renders that part again.
        _canvas = window()->grab(area).toImage();
        return !_canvas.isNull();
    }
    if (!fits(_canvas, *shown, area))
        _canvas = QImage(source.size(), shown->format());
    const int pixelBytes = shown->depth() / 8;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(_canvas.scanLine(y), shown->constScanLine(source.y() + y) + source.x() * pixelBytes,
                    std::size_t(source.width()) * pixelBytes);
    _canvas.setDevicePixelRatio(shown->devicePixelRatio());
    return true;
}

void CrossFade::_prepareCanvas()
{
    const QImage* shown = isVisible() ? shownPixels(window()) : nullptr;
    if (!shown || size().isEmpty() || _canvasAhead.isRunning() || fits(_canvas, *shown, rect()))
        return;
    const QSize size = devicePart(*shown, rect()).size();
    const QImage::Format format = shown->format();
    _canvasAhead.setFuture(runInBackground([size, format] {
        QImage canvas(size, format);
        // Every page of its memory is touched here, not in the handler that starts a fade.
        std::memset(canvas.bits(), 0, std::size_t(canvas.sizeInBytes()));
        return canvas;
    }));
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
    _prepareCanvas();
}

void CrossFade::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _prepareCanvas();
}

void CrossFade::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    _drawn = false;
    // Only a shown fade needs one: of the screens' fades, one holds a canvas at a time.
    _canvas = QImage();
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
