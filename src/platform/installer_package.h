#pragma once
// Whether a downloaded installer is whole, judged by the package's own structure. The download
// cannot always tell: an answer of unknown size that is cut short can look complete to the HTTP
// client when its last bytes and the end of the connection arrive together, and the published
// version record carries neither the installer's size nor its hash.
// - ".deb": an ar archive whose first member is "debian-binary" and whose last is the data
//   archive ("data.tar…"), every member whole, nothing after the last.
// - ".dmg": a disk image ending in its 512-byte trailer, which starts with "koly".
// - Any other kind: any file that is not empty.
#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvel {

// What is wrong with the installer at `path`, of the kind its extension names, or nothing when
// it is whole.
std::optional<QString> installerDefect(const QString& path);
// The same for bytes held in memory, of the kind `extension` (".deb", ".dmg") names.
std::optional<QString> installerDefect(const QByteArray& bytes, const QString& extension);

// Wraps `payload` in the structure of an installer of the kind `extension` names, as a
// publisher's placeholder or a test's installer: for ".deb" an archive of "debian-binary",
// "control.tar.xz" (empty) and "data.tar.xz" (the payload); for ".dmg" the payload and a trailer.
// No working package: only its structure is real.
QByteArray packInstaller(const QByteArray& payload, const QString& extension);

} // namespace quorvel
