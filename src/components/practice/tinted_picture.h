#pragma once
// A one-colour vector picture (an SVG drawn in black) painted in any colour, as icons are
// tinted by state. Renders once per size and colour.
#include <QColor>
#include <QPixmap>
#include <QString>

namespace quorvel {

class TintedPicture {
public:
    explicit TintedPicture(QString resource) : _resource(std::move(resource)) { }

    const QPixmap& pixmap(int size, const QColor& color, qreal devicePixelRatio = 1.0);
    const QString& resource() const { return _resource; }

private:
    QString _resource;
    QPixmap _cached;
    int _size = 0;
    QColor _color;
    qreal _ratio = 0;
};

} // namespace quorvel
