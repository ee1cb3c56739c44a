#include "installer_placeholder.h"

#include <QRegularExpression>

namespace quorvel::demo {

namespace {

constexpr qsizetype kInstallerBytes = 4 * 1024 * 1024;

} // namespace

QByteArray installerPlaceholder(const QString& version)
{
    QByteArray bytes = QByteArrayLiteral("Quorvel demo installer placeholder, version ") + version.toUtf8() + '\n';
    bytes.reserve(kInstallerBytes);
    // xorshift64, seeded with the FNV-1a hash of the version so that every version has bytes
    // of its own.
    quint64 state = 0xcbf29ce484222325ull;
    for (const char c : version.toUtf8()) {
        state ^= quint8(c);
        state *= 0x100000001b3ull;
    }
    while (bytes.size() < kInstallerBytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes.append(char(state >> 56));
    }
    return bytes;
}

QString installerPath(const QString& version)
{
#ifdef Q_OS_MACOS
    const QString extension = QStringLiteral(".dmg");
#else
    const QString extension = QStringLiteral(".deb");
#endif
    return QStringLiteral("app_release/Quorvel_v") + version + extension;
}

bool isPublishableVersion(const QString& version)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z._~-]{1,64}$"));
    return plain.match(version).hasMatch() && !version.startsWith(u'.') && !version.contains(QStringLiteral(".."));
}

} // namespace quorvel::demo
