#pragma once
// The colour roles and font of a theme, and the program's one theme, the dark one. Widgets read
// them through the theme holder; nothing here knows about holders.
#include <QColor>
#include <QString>

namespace quorvel {

// The colour roles and font that carry meaning elsewhere in the program.
struct ThemeData {
    bool dark = true;
    QColor primary;              // also the default title bar colour
    QColor surface;              // navigation drawer, status bar
    QColor background;
    QColor error;
    QColor secondary;
    QColor tertiary;
    QColor scrim;
    QColor inversePrimary;       // text of outlined buttons
    QColor onPrimary;            // text on primary, secondary and error
    QColor onSurface;            // text on surface and background
    QColor highlight;            // the accent: progress, selected entries and tabs
    QColor hover;
    QColor listSelected;
    QColor listIcon;
    QColor titleText;            // large, medium and small titles
    QColor starred;              // the star of a take kept as a favourite
    QString fontFamily;

    bool operator==(const ThemeData&) const = default;
};

// The program's dark theme.
ThemeData darkMode();

} // namespace quorvel
