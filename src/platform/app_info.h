#pragma once
// What the platform says about the running program: its version text and the kind of package
// its installers come in on this system.
#include <QString>

namespace quorvel {

// The running program's version, as the application object carries it. The program sets it at
// start-up from the build's version (the CMake project version), so this is the same text that
// `quorvel --version`, the package and the status bar show.
QString runningVersion();

// The file extension of this system's installer packages, with its dot: ".dmg" on macOS,
// ".deb" elsewhere (the program is packaged for Debian-based Linux systems).
QString installerExtension();

} // namespace quorvel
