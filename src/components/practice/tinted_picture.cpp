/*
 * Draws an SVG into a transparent image, recolours it and keeps the latest result for calls with
 * the same size, colour and pixel ratio.
 */
#include "components/practice/tinted_picture.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvel {

// There is one cached pixmap, so a call with other values changes what an earlier returned
// reference shows; copy it to keep it.
const QPixmap& TintedPicture::pixmap(int size, const QColor& color, qreal devicePixelRatio)
{
    if (size == _size && color == _color && devicePixelRatio == _ratio && !_cached.isNull())
        return _cached;
    // Rounded up to whole device pixels: size 18 at a ratio of 1.25 is 22.5 and gives 23.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(_resource).render(&painter, QRectF(0, 0, pixels, pixels));
    // SourceIn keeps the drawing's coverage and replaces its colour, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    _cached = QPixmap::fromImage(image);
    _cached.setDevicePixelRatio(devicePixelRatio);
    _size = size;
    _color = color;
    _ratio = devicePixelRatio;
    return _cached;
}

} // namespace quorvel
