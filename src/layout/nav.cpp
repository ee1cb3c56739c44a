/*
 * Lays out the top of the side panel once, in the constructor, and listens for no changes
 * afterwards. The round icon is painted by a private widget; the entries receive the navigation
 * provider and an index and follow the selected screen by themselves.
 */
#include "layout/nav.h"

#include "components/accessibility.h"
#include "components/separator_line.h"
#include "layout/navigation_item.h"
#include "providers/navigation_provider.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int bandHeight = 182;
constexpr int iconSide = 120;

// The application icon, clipped to a circle. Decorative: the program's name is the window's.
class IconBand final : public QWidget {
public:
    explicit IconBand(QWidget* parent)
        : QWidget(parent)
        , _icon(QStringLiteral(":/assets/images/quorvel_icon.png"))
    {
        setObjectName(QStringLiteral("appIconBand"));
        setFixedHeight(bandHeight);
        markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Centred both ways: at a width of 240 the circle starts at x = (240 - 120) / 2 = 60 and y
        // = (182 - 120) / 2 = 31. Dividing by 2.0 keeps the half pixel of an odd width.
        const QRectF circle((width() - iconSide) / 2.0, (height() - iconSide) / 2.0, iconSide, iconSide);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        painter.drawPixmap(circle, _icon, QRectF(_icon.rect()));
    }

private:
    QPixmap _icon;
};

} // namespace

Nav::Nav(NavigationProvider& navigation, bool tablet, QWidget* parent)
    : QWidget(parent)
    , _iconBand(new IconBand(this))
{
    setObjectName(QStringLiteral("nav"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_iconBand);
    layout->addWidget(new SeparatorLine(16, this));
    // Leaves _items empty, so items() returns an empty list on a tablet.
    if (tablet)
        return;
    layout->addSpacing(4);
    // The order here is the order on screen and in items().
    for (int index : { int(NavigationProvider::library), int(NavigationProvider::practice), int(NavigationProvider::help) }) {
        auto* item = new NavigationItem(navigation, index, this);
        layout->addWidget(item);
        _items << item;
    }
    layout->addSpacing(4);
    layout->addWidget(new SeparatorLine(16, this));
}

} // namespace quorvel
