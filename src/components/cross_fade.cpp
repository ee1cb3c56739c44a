#include "components/cross_fade.h"

#include "components/accessibility.h"
#include "platform/background_work.h"

#include <QBackingStore>
#include <QPainter>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <cstring>

namespace quorvel {

namespace {

// The image the window's backing store holds where the platform keeps one in memory (the raster
// backends of the desktop and offscreen); null elsewhere. Valid only inside a paint of the
// window: outside one, with a scale factor in effect, Qt's view of the store in logical pixels
// is made only as a paint begins and still points at the memory of the store before its last
// resize (or at none before the first), so reading it then crashes or reads freed memory.
const QImage* fadeStorePixels(QWidget* window)
{
    QBackingStore* store = window->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    return !image->isNull() && image->depth() % 8 == 0 ? image : nullptr;
}

// The device pixels that `area`, in logical pixels, covers at `ratio` device pixels per logical
// pixel, including those it covers only in part at a fractional ratio.
QRect fadeDevicePart(qreal ratio, const QRect& area)
{
    return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
}

} // namespace

// Lies over both widgets all the time, drawing nothing at rest. During a fade it draws the
// picture of what was shown before at a falling opacity. As the widget painted last over this
// fade it is where a paint of the window has the fade's area finished in the backing store: it
// takes the capture there, and notes the store's pixel format for the canvas made ahead.
class CrossFade::Picture final : public QWidget {
public:
    explicit Picture(CrossFade& owner)
        : QWidget(&owner)
        , _owner(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        markDecorative(this);
    }

    // `origin` is where the picture's first device pixel lies, in logical pixels from this
    // widget's corner: at a fractional scale it can lie before it.
    void start(const QImage& picture, QPointF origin)
    {
        _picture = picture;
        _origin = origin;
        _opacity = 1.0;
        raise();
        update();
    }

    void setOpacity(qreal opacity)
    {
        if (opacity == _opacity)
            return;
        _opacity = opacity;
        update();
    }

    qreal opacity() const { return _picture.isNull() ? 0.0 : _opacity; }

    void stop()
    {
        if (_picture.isNull())
            return;
        release();
        update();
    }

    // Lets go of the picture without asking for a paint (a capture does so inside one, and the
    // canvas it writes is then no longer shared with the picture).
    void release()
    {
        _picture = QImage();
        _opacity = 0.0;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!_picture.isNull() && _opacity > 0.0) {
            QPainter painter(this);
            painter.setOpacity(_opacity);
            painter.drawImage(_origin, _picture);
        }
        _owner._painted();
    }

private:
    CrossFade& _owner;
    QImage _picture;
    QPointF _origin;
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
    _picture = new Picture(*this);
    _fade->setDuration(durationMs);
    _fade->setStartValue(1.0);
    _fade->setEndValue(0.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { _picture->setOpacity(value.toReal()); });
    connect(_fade, &QVariantAnimation::finished, this, &CrossFade::_settle);
    connect(&_canvasAhead, &QFutureWatcherBase::finished, this, [this] {
        // Taken out of the future, which keeps no copy: a shared canvas would be copied into new
        // memory when a capture writes into it, the very cost it is made to spare.
        QImage made = _canvasAhead.future().takeResult();
        if (isVisible() && _fits(made))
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
    _picture->start(_canvas, _canvasOrigin);
    _fade->start();
}

QRect CrossFade::_windowArea() const
{
    return QRect(mapTo(window(), QPoint(0, 0)), size());
}

bool CrossFade::_fits(const QImage& canvas) const
{
    return _storeFormat && canvas.format() == *_storeFormat
        && canvas.size() == fadeDevicePart(devicePixelRatioF(), _windowArea()).size();
}

bool CrossFade::_capture()
{
    if (!isVisible() || !_drawn || size().isEmpty())
        return false;
    const QRegion seen = _picture->visibleRegion();
    if (seen.isEmpty())
        return false;
    // What is shown here as it looks this moment, the window's background behind it and a
    // running fade's picture included: a picture of the widget alone would leave its
    // see-through parts to the new widget from the first frame. The window's pixels can be read
    // only inside a paint, so the window paints one pixel of this now, with whatever else is
    // owed, and the picture copies the whole area as it paints that pixel.
    _captured = false;
    _capturing = true;
    _picture->repaint(QRect(seen.boundingRect().topLeft(), QSize(1, 1)));
    _capturing = false;
    if (_captured)
        return true;
    // The window did not paint (not exposed, its updates held): it renders that part instead.
    _canvas = window()->grab(_windowArea()).toImage();
    _canvasOrigin = QPointF();
    return !_canvas.isNull();
}

void CrossFade::_painted()
{
    const QImage* shown = fadeStorePixels(window());
    if (!shown)
        return;
    if (_storeFormat != shown->format()) {
        _storeFormat = shown->format();
        QMetaObject::invokeMethod(this, &CrossFade::_prepareCanvas, Qt::QueuedConnection);
    }
    if (!_capturing)
        return;
    const qreal ratio = shown->devicePixelRatio();
    const QRect area = _windowArea();
    const QRect source = fadeDevicePart(ratio, area);
    if (!shown->rect().contains(source))
        return;
    // A running fade's picture is in what the window shows; let go of it, so that the canvas is
    // not shared and the copy goes into the canvas's own memory.
    _picture->release();
    if (_canvas.size() != source.size() || _canvas.format() != shown->format())
        _canvas = QImage(source.size(), shown->format());
    const int pixelBytes = shown->depth() / 8;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(_canvas.scanLine(y), shown->constScanLine(source.y() + y) + source.x() * pixelBytes,
                    std::size_t(source.width()) * pixelBytes);
    _canvas.setDevicePixelRatio(ratio);
    _canvasOrigin = QPointF(source.topLeft()) / ratio - QPointF(area.topLeft());
    _captured = true;
}

void CrossFade::_prepareCanvas()
{
    if (!isVisible() || !_storeFormat || size().isEmpty() || _canvasAhead.isRunning() || _fits(_canvas))
        return;
    const QSize size = fadeDevicePart(devicePixelRatioF(), _windowArea()).size();
    const QImage::Format format = *_storeFormat;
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
    _picture->setGeometry(rect());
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
