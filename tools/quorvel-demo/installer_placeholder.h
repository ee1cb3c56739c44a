// The installer the demo catalogue publishes for its version record, so that the program's
// update download has a real file to fetch from the local service. It is no working package:
// a few megabytes of fixed bytes (enough for the download's progress to show), named as the
// program asks for it on this platform.
#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel::demo {

// Bytes the demo installer is made of: a line saying what it is, then pseudo-random bytes that
// depend only on the version, packed in the structure of this platform's installers.
QByteArray installerPlaceholder(const QString& version);

// Its place under the storage folder: "app_release/Quorvel_v<version>.deb" (".dmg" on macOS).
QString installerPath(const QString& version);

// Whether a version text can be published: it names the installer's file, so it is one plain
// name of letters, digits, ".", "_", "-" and "~" without "..".
bool isPublishableVersion(const QString& version);

} // namespace quorvel::demo
