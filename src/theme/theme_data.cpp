/*
 * Fills the dark theme's colour roles and font name from fixed numbers and returns it by value, so
 * separate calls give equal, independent copies.
 */
#include "theme/theme_data.h"

namespace quorvel {

ThemeData darkMode()
{
    ThemeData theme;
    theme.dark = true;
    // The top byte is alpha, which fromRgba keeps: without the leading FF the colour would be
    // fully transparent.
    theme.primary = QColor::fromRgba(0xFF2C2C2C);
    theme.surface = QColor::fromRgba(0xFF212121);        // grey 900
    theme.background = QColor::fromRgba(0xFF121212);
    theme.error = QColor::fromRgba(0xFFCF6679);
    theme.secondary = QColor::fromRgba(0xFF424242);      // grey 800
    theme.tertiary = QColor::fromRgba(0xFF4A148C);       // purple 900
    theme.scrim = QColor::fromRgba(0xFF7B1FA2);          // purple 700
    theme.inversePrimary = QColor::fromRgba(0xFFE0E0E0); // grey 300
    theme.onPrimary = QColor::fromRgba(0xFF000000);
    theme.onSurface = QColor::fromRgba(0xFFFFFFFF);
    // Same number as accentColor in constants.h; nothing links the two, so change them together.
    theme.highlight = QColor::fromRgba(0xFF5600AA);
    // qRgba takes alpha last: 51 / 255 = 0.2.
    theme.hover = QColor::fromRgba(qRgba(0x56, 0x00, 0xAA, 51)); // the accent at alpha 0.2
    theme.listSelected = QColor::fromRgba(0xFFEEEEEE);   // grey 200
    theme.listIcon = QColor::fromRgba(0xFFE0E0E0);       // grey 300
    theme.titleText = QColor::fromRgba(0xFFBDBDBD);      // grey 400
    theme.starred = QColor::fromRgba(0xFFFFC107);        // amber 500
    theme.fontFamily = QStringLiteral("Roboto");
    return theme;
}

} // namespace quorvel
