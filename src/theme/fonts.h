#pragma once
// The program's fonts: Roboto for text and the Material Icons font for icons, both taken from
// the system's font packages and registered with Qt at start-up.
#include <QFont>
#include <QString>
#include <QStringList>

namespace quorvel {

// Family names as registered.
inline const QString textFontFamily = QStringLiteral("Roboto");
inline const QString iconFontFamily = QStringLiteral("Material Icons");

// Where Debian's fonts-roboto and fonts-material-design-icons-iconfont put their files.
inline const QString robotoFontDir = QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
inline const QString materialIconFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

struct LoadedFonts {
    QStringList families; // families registered, or found installed
    QStringList missing;  // files that could not be loaded (logged)
};

// Makes Roboto and the icon font available: found in the system's font configuration when their
// packages are installed, else the styles of Roboto the program draws with (regular, italic,
// light, medium and bold) and the icon font are registered from their files. Safe to call more
// than once; a missing file is logged and the program falls back to the system font.
LoadedFonts loadFonts();

// The icon font at the given pixel size.
QFont iconFont(int pixelSize);

// Roboto at a pixel size (sizes in this program are logical pixels, as the designs give them),
// with an optional weight and extra letter spacing in pixels.
QFont textFont(int pixelSize, QFont::Weight weight = QFont::Normal, qreal letterSpacing = 0);

// The text that draws one icon (a code point of the icon font).
inline QString iconText(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

// Code points of the icons used across the program. The screens' own icons are in their
// NavigationScreen entries.
namespace Icons {
inline constexpr char16_t menu = u'\ue5d2';
inline constexpr char16_t refresh = u'\ue5d5';
inline constexpr char16_t payment = u'\ue8a1';
inline constexpr char16_t bugReport = u'\ue868';
inline constexpr char16_t libraryMusic = u'\ue030';
inline constexpr char16_t piano = u'\ue521';
inline constexpr char16_t search = u'\ue8b6';
inline constexpr char16_t searchOff = u'\uea76';
inline constexpr char16_t close = u'\ue5cd';
inline constexpr char16_t checkCircle = u'\ue86c';
inline constexpr char16_t arrowBack = u'\ue5c4';
inline constexpr char16_t help = u'\ue887';
inline constexpr char16_t download = u'\ue2c4';
inline constexpr char16_t chat = u'\ue0b7';
inline constexpr char16_t skipPrevious = u'\ue045';
inline constexpr char16_t skipNext = u'\ue044';
inline constexpr char16_t playArrow = u'\ue037';
inline constexpr char16_t pause = u'\ue034';
inline constexpr char16_t stop = u'\ue047';
inline constexpr char16_t repeat = u'\ue040';
inline constexpr char16_t cancel = u'\ue5c9';
inline constexpr char16_t settings = u'\ue8b8';
inline constexpr char16_t bellRinging = u'\ue7f7';
inline constexpr char16_t bellOff = u'\ue7f6';
inline constexpr char16_t arrowForward = u'\ue5c8';
inline constexpr char16_t play = u'\ue037';
inline constexpr char16_t trash = u'\ue872';
inline constexpr char16_t save = u'\ue161';
inline constexpr char16_t arrowUpward = u'\ue5d8';
inline constexpr char16_t expandMore = u'\ue313';
inline constexpr char16_t expandLess = u'\ue316';
inline constexpr char16_t navigation = u'\ue55d';
inline constexpr char16_t cloud = u'\ue2bd';
inline constexpr char16_t folder = u'\ue2c7';
inline constexpr char16_t key = u'\ue0da';
// The recorder and its takes.
inline constexpr char16_t record = u'\ue061';
inline constexpr char16_t mic = u'\ue029';
inline constexpr char16_t star = u'\ue838';
inline constexpr char16_t starBorder = u'\ue83a';
inline constexpr char16_t edit = u'\ue3c9';
inline constexpr char16_t compareArrows = u'\ue915';
inline constexpr char16_t saveAlt = u'\ue171';
inline constexpr char16_t touchApp = u'\ue913';
inline constexpr char16_t speaker = u'\ue32d';
inline constexpr char16_t queueMusic = u'\ue03d';
inline constexpr char16_t keyboard = u'\ue312';
inline constexpr char16_t add = u'\ue145';
inline constexpr char16_t remove = u'\ue15b';
inline constexpr char16_t replay = u'\ue042';
inline constexpr char16_t arrowDownward = u'\ue5db';
} // namespace Icons

} // namespace quorvel
