#pragma once
// The program's own pictures, drawn with QPainter from nothing but numbers: the backgrounds
// behind every screen (dark and light, for the wide and the narrow window) and the icon.
#include <QByteArray>
#include <QImage>

namespace quorvel::artwork {

enum class Shade { dark, light };

// The wide window's background (it is stretched to the window).
QImage desktopBackground(Shade shade);
// The narrow window's background (it covers the window, cut to fit).
QImage tabletBackground(Shade shade);
// The application icon: an emblem on a round purple field, `side` × `side` (512 in the program,
// 256 in the desktop's icon theme).
QImage applicationIcon(int side = 512);
// The same drawing as an SVG for the icon theme's scalable size.
QByteArray applicationIconSvg();

} // namespace quorvel::artwork
