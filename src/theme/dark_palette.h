#pragma once
// Turns the theme's colour roles into what Qt widgets paint with: a palette, the application
// font and a small style sheet for the pieces a palette cannot reach (tooltips, scroll bars).
#include "theme/theme_data.h"

#include <QPalette>
#include <QString>

class QApplication;

namespace quorvel {

QPalette paletteFor(const ThemeData& theme);
QString styleSheetFor(const ThemeData& theme);

// Applies palette, font and style sheet to the whole application.
void applyTheme(QApplication& application, const ThemeData& theme);

} // namespace quorvel
