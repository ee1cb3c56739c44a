/*
 * Paints the dialog's rounded face itself, reading the colour from the theme at each paint so that
 * a theme change needs only a repaint.
 */
#include "components/rounded_dialog.h"

#include "providers/theme_provider.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

RoundedDialog::RoundedDialog(const ThemeProvider& theme, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , _theme(theme)
{
    // The corners outside the rounded box stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void RoundedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(_theme.themeData().surface.lighter(118));
    painter.setPen(QPen(atAlpha(KitColors::white, 24), 1));
    // The one-pixel pen is centred on the path, so half a pixel of inset keeps the outline inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace quorvel
