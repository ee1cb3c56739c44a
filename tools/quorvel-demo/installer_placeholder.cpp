#include "installer_placeholder.h"

#include "platform/app_info.h"
#include "platform/installer_package.h"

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
    // In the structure of this platform's packages, since the program checks that structure to
    // tell a whole download from a cut one.
    return packInstaller(bytes, installerExtension());
}

QString installerPath(const QString& version)
{
    return QStringLiteral("app_release/Quorvel_v") + version + installerExtension();
}

bool isPublishableVersion(const QString& version)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z._~-]{1,64}$"));
    return plain.match(version).hasMatch() && !version.startsWith(u'.') && !version.contains(QStringLiteral(".."));
}

} // namespace quorvel::demo
