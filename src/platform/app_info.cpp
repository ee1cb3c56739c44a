/*
 * Reads the version from the application object on every call, while the installer extension is
 * fixed at compile time.
 */
#include "platform/app_info.h"

#include <QCoreApplication>

namespace quorvel {

QString runningVersion()
{
    return QCoreApplication::applicationVersion();
}

QString installerExtension()
{
#ifdef Q_OS_MACOS
    return QStringLiteral(".dmg");
#else
    return QStringLiteral(".deb");
#endif
}

} // namespace quorvel
