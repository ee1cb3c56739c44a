/*
 * Styles a combo box with the theme's colours and draws the arrow glyph by hand over each paint of
 * the base class. The style sheet and the paint code share one width constant, so the room kept
 * free of text moves with the glyph.
 */
#include "components/drop_down_list.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QPainter>

namespace quorvel {

namespace {

constexpr int kArrowRoom = 28;
constexpr int kArrowPixels = 20;

} // namespace

DropDownList::DropDownList(const ThemeProvider& theme, QWidget* parent)
    : QComboBox(parent)
    , _theme(theme)
{
    const ThemeData& data = theme.themeData();
    setFont(textFont(14));
    // The six colours fill %1 to %6 in one call; the second arg then takes the lowest marker left,
    // %7, in both places, so it has to come last.
    setStyleSheet(QStringLiteral("QComboBox { background: %1; border: 1px solid %2; border-radius: 8px;"
                                 " padding: 0 %7px 0 12px; color: %6; }"
                                 " QComboBox:focus { border: 1px solid %3; }"
                                 " QComboBox::drop-down { border: none; width: %7px; }"
                                 " QComboBox QAbstractItemView { background: %4; color: %6;"
                                 " selection-background-color: %5; border: 1px solid %2; outline: none; }")
                      .arg(cssColor(withAlpha(data.onSurface, 0.07)), cssColor(withAlpha(data.onSurface, 0.18)),
                           cssColor(data.highlight.lighter(220)), cssColor(data.surface), cssColor(data.highlight),
                           cssColor(data.onSurface))
                      .arg(kArrowRoom));
    connect(&theme, &ThemeProvider::changed, this, qOverload<>(&QWidget::update));
}

void DropDownList::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The style sheet's drop-down part has no mark of its own; the glyph says it opens.
    QPainter painter(this);
    painter.setFont(iconFont(kArrowPixels));
    painter.setPen(withAlpha(_theme.themeData().onSurface, isEnabled() ? 0.8 : 0.35));
    // Stops 4 pixels short of the right edge: at a width of 200 the box spans 168 to 196.
    const QRect room(width() - kArrowRoom - 4, 0, kArrowRoom, height());
    painter.drawText(room, Qt::AlignCenter, iconText(Icons::expandMore));
}

} // namespace quorvel
