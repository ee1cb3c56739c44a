#pragma once
// Values shared by every screen: the tablet breakpoint, the two meaning-carrying colours, the
// accent, and the outlined button style.
#include "theme/theme_data.h"

#include "models/section_state.h"

#include <QColor>
#include <QString>

namespace quorvel {

// Windows this wide or narrower use the tablet layout.
inline constexpr int tabletBreakpoint = 980;

constexpr bool isTablet(int windowWidth)
{
    return windowWidth <= tabletBreakpoint;
}

// The current section will not continue by itself (red 800).
inline const QColor redColor = QColor::fromRgba(0xFFC62828);
// The current section will continue by itself.
inline const QColor greenColor = QColor::fromRgba(0xFF2E7D32);
// The program's single accent: highlighted navigation entries, selected tabs, progress.
inline const QColor accentColor = QColor::fromRgba(0xFF5600AA);

// The colour that tints the practice screen for the state of the current section: green when it
// continues by itself, red when it stops.
QColor sectionStateColor(SectionState state);
// The same colour at 30 % opacity, for inactive slider tracks.
QColor sectionStateInactiveColor(SectionState state);

// Style sheet of a text button with a fully rounded outline in `border`, a transparent
// background and the theme's inverse primary colour for its text (the colour on primary when
// the theme has none). Apply it to a QPushButton or QToolButton.
QString buttonStyle(const QColor& border, const ThemeData& theme);

// "#AARRGGBB" as style sheets expect it, alpha first like the colours in this program.
QString cssColor(const QColor& color);

} // namespace quorvel
