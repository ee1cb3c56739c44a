#pragma once
// Where the main window goes: its size, position and maximised state as the person left them,
// kept in the preference store, and the rule that fits a wanted geometry into a screen's
// available area (the work area: the screen less its panels and docks) so that the whole frame,
// title bar included, lies inside it.
#include <QMargins>
#include <QRect>

#include <optional>

namespace quorvel {

class PreferenceStore;

struct WindowPlacement {
    // The window's inner geometry when neither maximised nor minimised, in logical pixels.
    QRect normalGeometry;
    bool maximised = false;
    // The frame the window manager drew around it (title bar and borders); none when unknown.
    QMargins frame;
};

std::optional<WindowPlacement> readWindowPlacement(const PreferenceStore& preferences);
void writeWindowPlacement(PreferenceStore& preferences, const WindowPlacement& placement);

// The inner geometry for a window that wants `wanted` (its inner geometry; centred at
// `initialSize` when there is none) with `frame` around it, in a screen whose work area is
// `available`: as large as wanted but with its frame inside the area, moved into it where it
// sticks out. The size never goes below `minimum`, unless the area itself is smaller.
QRect fitWindow(const std::optional<QRect>& wanted, QSize initialSize, const QMargins& frame, const QRect& available,
                QSize minimum);

} // namespace quorvel
