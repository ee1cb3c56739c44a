/*
 * Draws a round translucent face and lays a borderless pair of children over it: the icon button
 * that takes the click and the ring that stands for a running load. A click only starts the load;
 * what is shown follows the library holder's change signal, so a load started elsewhere shows the
 * ring as well.
 */
#include "layout/refresh_button.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/progress_ring.h"
#include "platform/detached_task.h"
#include "providers/library_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

RefreshButton::RefreshButton(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _button(new IconButton(context.theme, Icons::refresh, QStringLiteral("Refresh Library"), this))
    , _ring(new ProgressRing(context.theme, this))
{
    setObjectName(QStringLiteral("refreshButton"));
    setFixedSize(diameter, diameter);
    _button->setObjectName(QStringLiteral("refreshLibrary"));
    _button->setAccessibleName(QStringLiteral("Refresh library"));
    _button->setIconSize(26);
    _button->setIconColor(Qt::white);
    _button->setGeometry(rect());
    _ring->setDiameter(22);
    _ring->setStrokeWidth(2.5);
    _ring->setColor(Qt::white);
    _ring->setValue(std::nullopt);
    // Centres the ring by hand, as no layout does it: (56 - 22) / 2 = 17 pixels from the left and
    // the top. The 22 must match the diameter set above.
    _ring->move((diameter - 22) / 2, (diameter - 22) / 2);
    connect(_button, &QAbstractButton::clicked, this, [this] {
        // Not waited for: the holder shows its progress.
        startDetached(_context.library.getLibrary(), QStringLiteral("refreshing the library"));
    });
    connect(&context.library, &LibraryProvider::changed, this, &RefreshButton::_update);
    // Brings the ring and the arrow in line with a load that may already be running.
    _update();
}

bool RefreshButton::isShowingProgress() const
{
    // Asks for the ring's own hidden flag, because isVisible() would also be false whenever a
    // parent is not shown.
    return !_ring->isHidden();
}

void RefreshButton::_update()
{
    const bool loading = _context.library.isLoading();
    _ring->setVisible(loading);
    _button->setIcon(Icons::refresh);
    // While loading the ring takes the arrow's place; the button stays pressable.
    _button->setIconColor(loading ? KitColors::transparent : KitColors::white);
    update();
}

void RefreshButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A shadow under the round face, as a floating button has.
    painter.setBrush(atAlpha(KitColors::black, 60));
    // The shadow is 50 pixels across and ends at y = 55, the face 52 and ends at y = 54, so a thin
    // edge shows below it.
    painter.drawEllipse(QRectF(rect()).adjusted(3, 5, -3, -1));
    painter.setBrush(withAlpha(_context.theme.themeData().highlight, 0.7));
    painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
}

} // namespace quorvel
