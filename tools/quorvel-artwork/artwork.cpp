/*
 * Paints the backgrounds and the icon from fixed colours and proportions. A background is built up
 * in layers: a vertical gradient, two soft glows, then two staff ribbons, with the colours taken
 * from the palette of its shade. Positions and lengths are fractions of the picture's size, so one
 * routine serves the wide and the narrow format. The icon has a single drawing routine, which both
 * the pixel image and the SVG call, so the two cannot drift apart.
 */
#include "artwork.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <cmath>

namespace quorvel::artwork {

namespace {

struct Palette {
    QColor top;
    QColor bottom;
    QColor glow;       // the accent's glow, upper left
    QColor secondGlow; // a cooler glow, lower right
    QColor staff;      // the staff lines
};

// The fourth number of a colour is its alpha out of 255: the dark accent glow at 105 is about 41%
// opaque at its centre.
Palette paletteFor(Shade shade)
{
    if (shade == Shade::dark)
        return { QColor(0x17, 0x14, 0x1D), QColor(0x0D, 0x0D, 0x10), QColor(0x56, 0x00, 0xAA, 105),
                 QColor(0x1A, 0x23, 0x7E, 80), QColor(255, 255, 255, 15) };
    return { QColor(0xF6, 0xF3, 0xFA), QColor(0xEC, 0xEA, 0xF0), QColor(0x9C, 0x6A, 0xDE, 80),
             QColor(0x7E, 0x9C, 0xD8, 60), QColor(0x30, 0x20, 0x50, 18) };
}

// Fills the whole picture, not just a circle: beyond the radius the gradient goes on with its last
// colour, which is fully transparent, so no edge shows.
void glow(QPainter& painter, const QSize& size, QPointF centre, qreal radius, const QColor& colour)
{
    QRadialGradient gradient(centre, radius);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(0.0, colour);
    // A third of the alpha at 45% of the radius (105 becomes 35) makes the light drop quickly near
    // the centre and then fade out slowly.
    gradient.setColorAt(0.45, QColor(colour.red(), colour.green(), colour.blue(), colour.alpha() / 3));
    gradient.setColorAt(1.0, clear);
    painter.fillRect(QRect(QPoint(), size), gradient);
}

// A five-line staff drawn as a long, slow wave across the picture, like a ribbon of music.
void staffRibbon(QPainter& painter, const QSize& size, qreal baseline, qreal amplitude, qreal phase, qreal gap,
                 const QColor& colour)
{
    // The width grows with the picture but never falls below one pixel: 1600 wide gives 1.33, 1000
    // wide gives 1.
    painter.setPen(QPen(colour, std::max(1.0, size.width() / 1200.0)));
    painter.setBrush(Qt::NoBrush);
    for (int line = 0; line < 5; ++line) {
        QPainterPath path;
        const int steps = 160;
        for (int i = 0; i <= steps; ++i) {
            // Runs from 5% before the left edge to 5% past the right one, so the line ends stay
            // out of sight. At 1600 wide that is -80 to 1680 in steps of 11.
            const qreal x = -0.05 * size.width() + 1.1 * size.width() * i / steps;
            const qreal t = qreal(i) / steps;
            // Two sines of different length keep the wave from looking regular. The last term sets
            // the lines apart and widens their spacing by a quarter from left to right.
            const qreal y = baseline + amplitude * std::sin(2 * M_PI * (0.8 * t + phase))
                + amplitude * 0.35 * std::sin(2 * M_PI * (1.9 * t + phase * 1.7)) + line * gap * (1.0 + 0.25 * t);
            if (i == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        painter.drawPath(path);
    }
}

QImage background(const QSize& size, Shade shade)
{
    const Palette p = paletteFor(shade);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, p.top);
    base.setColorAt(1, p.bottom);
    // A new QImage holds undefined pixels, so this opaque fill has to come before the translucent
    // layers.
    painter.fillRect(image.rect(), base);
    const qreal w = size.width();
    const qreal h = size.height();
    // The radii follow the longer side, so the glows reach equally far in both formats; the second
    // centre lies just below the bottom edge.
    glow(painter, size, { w * 0.18, h * 0.05 }, std::max(w, h) * 0.62, p.glow);
    glow(painter, size, { w * 0.92, h * 1.02 }, std::max(w, h) * 0.55, p.secondGlow);
    const qreal gap = std::min(w, h) / 70.0;
    staffRibbon(painter, size, h * 0.70, h * 0.07, 0.10, gap, p.staff);
    QColor fainter = p.staff;
    fainter.setAlpha(p.staff.alpha() * 2 / 3);
    staffRibbon(painter, size, h * 0.80, h * 0.05, 0.55, gap * 0.8, fainter);
    return image;
}

} // namespace

QImage desktopBackground(Shade shade)
{
    return background({ 1600, 1000 }, shade);
}

QImage tabletBackground(Shade shade)
{
    return background({ 1000, 1300 }, shade);
}

// Draws into the square from the painter's origin to `side`, every length being a share of `side`.
// The pen and brush are left changed for the caller.
void drawApplicationIcon(QPainter& painter, qreal side)
{
    painter.setRenderHint(QPainter::Antialiasing);

    // The field: the accent, lit from the upper left.
    QRadialGradient field(QPointF(side * 0.30, side * 0.25), side * 0.85);
    field.setColorAt(0.0, QColor(0x8A, 0x3F, 0xE0));
    field.setColorAt(0.55, QColor(0x56, 0x00, 0xAA));
    field.setColorAt(1.0, QColor(0x2A, 0x00, 0x58));
    painter.setPen(Qt::NoPen);
    painter.setBrush(field);
    painter.drawEllipse(QRectF(0, 0, side, side));

    // The emblem: a half note whose open head is the letter Q, its tail crossing the head's
    // lower right, with a stem and a flag.
    const QPointF head(side * 0.44, side * 0.64);
    const qreal rx = side * 0.165;
    const qreal ry = side * 0.118;
    const qreal tilt = -22;
    const qreal stroke = side * 0.05;
    // The tilt turns around the head's centre and applies to the head and its tail only; it is
    // undone before the stem, which must stand upright.
    painter.save();
    painter.translate(head);
    painter.rotate(tilt);
    painter.setPen(QPen(Qt::white, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), rx, ry);
    // The Q's tail: from inside the head's lower right, out and down.
    painter.setPen(QPen(Qt::white, stroke * 0.95, Qt::SolidLine, Qt::RoundCap));
    // In shares of the radii, the start lies inside the ellipse (0.35² + 0.45² is about 0.33) and
    // the end outside it (1.05² + 1.55² is about 3.5), so the tail crosses the outline.
    painter.drawLine(QPointF(rx * 0.35, ry * 0.45), QPointF(rx * 1.05, ry * 1.55));
    painter.restore();

    // The stem rises from the head's right edge.
    const qreal angle = qDegreesToRadians(tilt);
    // The rotation is gone by now, so the tilted end of the long axis is worked out by hand. The
    // angle is negative and y grows downwards, which puts this point above the centre.
    const QPointF rightEdge = head + QPointF(rx * std::cos(angle), rx * std::sin(angle));
    // Half a stroke inwards, so the stem overlaps the outline and does not stick out beyond it.
    const qreal stemX = rightEdge.x() - stroke * 0.5;
    const qreal stemTop = side * 0.17;
    painter.setPen(QPen(Qt::white, stroke * 0.9, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(stemX, rightEdge.y()), QPointF(stemX, stemTop));
    // The flag: a filled curve from the stem's top, down to the right.
    QPainterPath flag;
    // Half the stem's width, so the flag starts and ends on the stem's left side and leaves no
    // gap.
    const qreal s = stroke * 0.45;
    flag.moveTo(stemX - s, stemTop - s * 0.2);
    flag.cubicTo(QPointF(stemX + side * 0.03, stemTop + side * 0.09), QPointF(stemX + side * 0.20, stemTop + side * 0.11),
                 QPointF(stemX + side * 0.15, stemTop + side * 0.30));
    flag.cubicTo(QPointF(stemX + side * 0.15, stemTop + side * 0.17), QPointF(stemX + side * 0.06, stemTop + side * 0.16),
                 QPointF(stemX - s, stemTop + side * 0.15));
    flag.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(flag);
}

QImage applicationIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels of the new image; the corners outside the round field stay
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawApplicationIcon(painter, side);
    return image;
}

QByteArray applicationIconSvg()
{
    constexpr int side = 512;
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(side, side));
    generator.setViewBox(QRect(0, 0, side, side));
    generator.setTitle(QStringLiteral("Quorvel"));
    {
        QPainter painter(&generator);
        drawApplicationIcon(painter, side);
    }
    // The painter's block has to close first: the generator completes the SVG in the buffer only
    // when painting ends.
    return buffer.data();
}

} // namespace quorvel::artwork
