/*
 * Styles a line edit as a rounded search field and paints a magnifier over it. The style sheet
 * draws the background and border and keeps space free at the left, where paintEvent adds the icon
 * after the line edit has painted itself. A mouse press is handled as usual and then announced
 * through pressed().
 */
#include "components/library/search_field.h"

#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QPainter>

namespace quorvel {

SearchField::SearchField(const ThemeProvider& theme, QWidget* parent)
    : QLineEdit(parent)
    , _theme(theme)
{
    setObjectName(QStringLiteral("searchField"));
    setAccessibleName(QStringLiteral("Search scores"));
    setPlaceholderText(QStringLiteral("Search by title or composer"));
    setFont(textFont(15));
    setMinimumSize(200, 40);
    setMaximumWidth(500);
    // Sets both the minimum and the maximum height, so 44 takes the place of the 40 above.
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setClearButtonEnabled(false);
    const ThemeData& data = theme.themeData();
    // The radius of 22 is half the height of 44, which makes the ends round; change them together.
    // The left padding of 44 clears the magnifier, which is drawn in a box from 12 to 38.
    setStyleSheet(QStringLiteral("#searchField { background: %1; border: 1px solid %2; border-radius: 22px;"
                                 " padding-left: 44px; padding-right: 16px; color: white;"
                                 " selection-background-color: rgba(255, 255, 255, 110); selection-color: black; }"
                                 " #searchField:focus { border: 1px solid %3; background: %4; }")
                      .arg(cssColor(withAlpha(data.onSurface, 0.07)), cssColor(withAlpha(data.onSurface, 0.12)),
                           cssColor(data.highlight.lighter(220)), cssColor(withAlpha(data.onSurface, 0.10))));
    // The text cursor takes the text colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, KitColors::grey500);
    setPalette(palette);
}

void SearchField::mousePressEvent(QMouseEvent* event)
{
    // The line edit goes first, so the cursor is already placed when listeners of pressed() run.
    QLineEdit::mousePressEvent(event);
    emit pressed();
}

void SearchField::paintEvent(QPaintEvent* event)
{
    // Painted first, as the field's background would otherwise cover the magnifier.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = _theme.themeData().onSurface;
    painter.setPen(hasFocus() ? ink : withAlpha(ink, 0.7));
    painter.setFont(iconFont(22));
    painter.drawText(QRect(12, 0, 26, height()), Qt::AlignCenter, iconText(Icons::search));
}

} // namespace quorvel
