#pragma once
// Colour and shape values the shell and the screens share: the title bar's default colour,
// the two corner radii, and the colours that carry meaning about the playing section.
#include "theme/theme_data.h"

#include <QColor>

namespace quorvel {

struct AppColors {
    // The title bar's colour when nothing overrides it: the theme's primary colour.
    static QColor backroundColor(const ThemeData& theme) { return theme.primary; }
};

// The two corner radii used across the program.
namespace BorderRad {
inline constexpr int small = 16;
inline constexpr int large = 32;
} // namespace BorderRad

// The same colour with another alpha (0.0 to 1.0), as the designs give translucent tints.
inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace quorvel
