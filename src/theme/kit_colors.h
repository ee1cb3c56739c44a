#pragma once
// The fixed colours the widgets paint beside the theme's roles: the greys of the Material and
// zinc palettes the designs name, the ink and shade whose translucent forms tint the dark
// surfaces, and the few fills a single surface uses. A widget takes its colours from the theme's
// roles or from here, never from a number of its own.
#include <QColor>

namespace quorvel {

namespace KitColors {

// Text, rings and tints over the dark surfaces, and the shadows and scrims under them.
inline const QColor white = QColor::fromRgba(0xFFFFFFFF);
inline const QColor black = QColor::fromRgba(0xFF000000);
inline const QColor transparent = QColor::fromRgba(0x00000000);
inline const QColor midGrey = QColor::fromRgba(0xFF808080);

// Material greys.
inline const QColor grey50 = QColor::fromRgba(0xFFFAFAFA);
inline const QColor grey200 = QColor::fromRgba(0xFFEEEEEE);
inline const QColor grey300 = QColor::fromRgba(0xFFE0E0E0);
inline const QColor grey400 = QColor::fromRgba(0xFFBDBDBD);
inline const QColor grey500 = QColor::fromRgba(0xFF9E9E9E);
inline const QColor grey700 = QColor::fromRgba(0xFF616161);
inline const QColor grey900 = QColor::fromRgba(0xFF212121);
// Orange 900: the start button while another score's session is open.
inline const QColor orange900 = QColor::fromRgba(0xFFE65100);

// The zinc greys, red and green of the sessions' dialogs and the help's keys.
inline const QColor zinc400 = QColor::fromRgba(0xFFA1A1AA);
inline const QColor zinc700 = QColor::fromRgba(0xFF3F3F46);
inline const QColor zinc800 = QColor::fromRgba(0xFF27272A);
inline const QColor red400 = QColor::fromRgba(0xFFF87171);
inline const QColor green500 = QColor::fromRgba(0xFF22C55E);
// The selected session kinds' backgrounds: practice on deep green, performance on deep red.
inline const QColor practiceBackground = QColor::fromRgba(0xFF132E1A);
inline const QColor performanceBackground = QColor::fromRgba(0xFF451524);

// Fills of single surfaces: the message bar, the search's suggestions, the layers dialog's
// panel, a tempo chip that is not chosen, and the notice of settings that cannot be used.
inline const QColor messageFill = QColor::fromRgba(0xFF1B1B1B);
inline const QColor suggestionFill = QColor::fromRgba(0xFF0A0A0A);
inline const QColor dialogFill = QColor::fromRgba(0xFF1C1C1E);
inline const QColor chipFill = QColor::fromRgba(0xFF2C2C2C);
inline const QColor warningFill = QColor::fromRgba(qRgba(40, 16, 16, 200));

} // namespace KitColors

// The same colour at an alpha of 0 to 255, as the designs give some of their tints.
inline QColor atAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace quorvel
