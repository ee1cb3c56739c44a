/*
 * Keeps one score's settings as a JSON file in that score's folder under the data root. Reading
 * and writing both start from path(), which refuses an identifier before any file is touched, and
 * both hand its error on. Nothing is held between calls except the root, so each read goes to the
 * disk.
 */
#include "controllers/score_prefs_file.h"

#include "controllers/atomic_file.h"
#include "controllers/storage_log.h"
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "models/path_names.h"
#include "platform/bounded_file.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

ScorePrefsFile::ScorePrefsFile(QString root)
    : _root(std::move(root))
{
}

Result<QString> ScorePrefsFile::path(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a folder name:" << scoreId;
        return fail(QStringLiteral("refused score identifier %1 for its settings").arg(scoreId));
    }
    return _root + u'/' + scoreId + u'/' + QString(kFileName);
}

Result<ScorePrefs> ScorePrefsFile::read(const QString& scoreId) const
{
    const Result<QString> file = path(scoreId);
    if (!file)
        return fail(file.error());
    const BoundedRead bytes = readBoundedFile(*file, FileKind::scorePrefs);
    // A score without a file has default settings, which is no error. This test has to come before
    // ok(), which would otherwise report the absent file as a failure.
    if (bytes.missing())
        return ScorePrefs {};
    if (!bytes.ok())
        return fail(bytes.error);
    const Result<Json> json = parseJsonText(bytes.bytes);
    Result<ScorePrefs> prefs = json ? ScorePrefs::fromJson(*json) : Result<ScorePrefs>(fail(json.error()));
    if (!prefs)
        qCWarning(lcStorage).noquote() << *file + QStringLiteral(": ") + prefs.error();
    return prefs;
}

Result<void> ScorePrefsFile::write(const QString& scoreId, const ScorePrefs& prefs) const
{
    const Result<QString> file = path(scoreId);
    if (!file)
        return fail(file.error());
    if (!QDir().mkpath(QFileInfo(*file).path()))
        return fail(QStringLiteral("cannot make the folder of %1").arg(*file));
    const QByteArray encoded = compactJson(prefs.toJson());
    // Settings equal to what is stored count as success without another atomic write.
    if (fileHolds(*file, encoded))
        return {};
    return writeFileAtomically(*file, encoded);
}

} // namespace quorvel
