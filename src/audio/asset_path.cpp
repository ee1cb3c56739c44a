/*
 * Chooses the assets folder anew on each call and joins a cleaned relative name to it; whether the
 * asset exists is left to whoever opens it.
 */
#include "audio/asset_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quorvel::audio {

QString assetsFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_ASSETS_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // An installed program (bin/quorvel) finds its assets in share/quorvel/assets beside bin/.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel/assets");
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(QUORVEL_DEFAULT_ASSETS_DIR);
}

Result<QString> resolveAsset(const QString& name)
{
    QString relative = QDir::fromNativeSeparators(name);
    if (relative.startsWith(QLatin1String("assets/")))
        relative = relative.mid(7);
    // Cleaning comes before the checks, because it folds inner dots: "audio/../../x" becomes
    // "../x" and is refused, while "audio/../x" becomes "x" and passes.
    const QString cleaned = QDir::cleanPath(relative);
    if (cleaned.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")))
        return fail(QStringLiteral("asset name outside the assets folder: %1").arg(name));
    return QDir(assetsFolder()).filePath(cleaned);
}

} // namespace quorvel::audio
