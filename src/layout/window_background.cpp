#include "layout/window_background.h"

#include "layout/tablet_tab_bar.h"

#include <QPainter>
#include <QWidget>
#include <QtConcurrent>

namespace quorvel {

WindowBackground::WindowBackground(QWidget& window, const QColor& fill, bool dark)
    : QObject(&window)
    , _window(window)
    , _fill(fill)
    , _dark(dark)
{
    connect(&_watcher, &QFutureWatcher<QImage>::finished, this, [this] {
        // A copy a paint waited for was taken then.
        if (!_pending || !_watcher.isFinished())
            return;
        _adopt();
        _window.update();
    });
}

QString WindowBackground::picturePath(bool dark, bool tablet)
{
    return QStringLiteral(":/assets/images/bg-%1-%2.png")
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), tablet ? QStringLiteral("tablet") : QStringLiteral("desktop"));
}

QImage WindowBackground::render(const QSize& size, qreal ratio, bool tablet, bool dark, const QColor& fill)
{
    QImage copy(size * ratio, QImage::Format_RGB32);
    copy.setDevicePixelRatio(ratio);
    QPainter painter(&copy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect window(QPoint(), size);
    painter.fillRect(window, fill);
    // Decoded here and let go when the copy is drawn.
    const QImage picture(picturePath(dark, tablet));
    if (picture.isNull())
        return copy;
    if (!tablet) {
        // Stretched to the whole window.
        painter.drawImage(window, picture);
        return copy;
    }
    // Below the bar, covering the area: scaled to fill it and cut at the sides or the bottom.
    const QRect area(0, TabletTabBar::height, size.width(), size.height() - TabletTabBar::height);
    if (area.isEmpty())
        return copy;
    const QSizeF source = picture.size();
    const qreal scale = std::max(area.width() / source.width(), area.height() / source.height());
    const QSizeF cut(area.width() / scale, area.height() / scale);
    const QRectF from((source.width() - cut.width()) / 2.0, 0, cut.width(), cut.height());
    painter.drawImage(QRectF(area), picture, from);
    return copy;
}

void WindowBackground::prepare(const QSize& size, qreal ratio, bool tablet)
{
    const Form form { size, ratio, tablet };
    _wanted = form;
    if (size.isEmpty() || (_copyForm == form) || (_pending && _pendingForm == form))
        return;
    // One copy is made at a time; the one wanted last is started when it is done.
    if (!_pending)
        _start(form);
}

void WindowBackground::_start(const Form& form)
{
    _pending = true;
    _pendingForm = form;
    _watcher.setFuture(QtConcurrent::run([form, dark = _dark, fill = _fill] {
        return render(form.size, form.ratio, form.tablet, dark, fill);
    }));
}

void WindowBackground::_adopt()
{
    _pending = false;
    _copy = QPixmap::fromImage(_watcher.result());
    _copyForm = _pendingForm;
    _watcher.setFuture(QFuture<QImage>());
    if (_wanted && _wanted != _copyForm && !_wanted->size.isEmpty())
        _start(*_wanted);
}

void WindowBackground::draw(QPainter& painter, const QSize& size, qreal ratio, bool tablet)
{
    const Form form { size, ratio, tablet };
    prepare(size, ratio, tablet);
    // Only a first paint, or one in a new form, waits for its copy: after a resize the last
    // copy stands in, stretched, until the new one is there.
    while (_copyForm != form && _pending && (_copy.isNull() || _copyForm->tablet != tablet)) {
        _watcher.waitForFinished();
        _adopt();
    }
    if (_copy.isNull() || _copyForm->tablet != tablet) {
        _copy = QPixmap::fromImage(render(size, ratio, tablet, _dark, _fill));
        _copyForm = form;
    }
    if (_copyForm == form)
        painter.drawPixmap(QPoint(0, 0), _copy);
    else
        painter.drawPixmap(QRect(QPoint(), size), _copy);
}

} // namespace quorvel
