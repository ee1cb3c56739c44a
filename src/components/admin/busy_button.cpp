/*
 * Switches an outlined button between its normal painting and a bare outline with a spinning ring
 * in the middle. The ring is a child widget that is shown or hidden by setBusy() and centred again
 * on every resize. Being busy changes the look alone; whether the button accepts clicks is still
 * up to setEnabled().
 */
#include "components/admin/busy_button.h"

#include "components/progress_ring.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

#include <QPainter>

namespace quorvel {

BusyButton::BusyButton(const ThemeProvider& theme, const QString& label, char16_t icon, const QColor& iconColor,
                       const QColor& borderColor, QWidget* parent)
    : OutlinedButton(theme, label, icon, iconColor, borderColor, parent)
    , _theme(theme)
    , _border(borderColor)
    , _ring(new ProgressRing(theme, this))
{
    _ring->setDiameter(18);
    _ring->setStrokeWidth(2);
    _ring->setColor(borderColor.lighter(140));
    _ring->setValue(std::nullopt);
    _ring->hide();
}

void BusyButton::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    _ring->setVisible(busy);
    update();
}

QSize BusyButton::sizeHint() const
{
    // Reserves at least 160 by 40 pixels, however short the label is.
    return OutlinedButton::sizeHint().expandedTo(QSize(160, 40));
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    OutlinedButton::resizeEvent(event);
    const QSize ring = _ring->sizeHint();
    _ring->setGeometry(QRect(QPoint((width() - ring.width()) / 2, (height() - ring.height()) / 2), ring));
}

void BusyButton::paintEvent(QPaintEvent* event)
{
    if (!_busy) {
        OutlinedButton::paintEvent(event);
        return;
    }
    // Only the outline, faded like any control that ignores input; the ring spins inside it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.6);
    // Half of the 1.2 pixel pen, 0.6, falls outside the path, so an inset of 0.75 keeps the
    // outline from being clipped at the widget's edge.
    const QRectF pill = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const qreal radius = std::min<qreal>(BorderRad::large, pill.height() / 2.0);
    painter.setBrush(withAlpha(_border, 0.12));
    painter.setPen(QPen(_border, 1.2));
    painter.drawRoundedRect(pill, radius, radius);
}

} // namespace quorvel
