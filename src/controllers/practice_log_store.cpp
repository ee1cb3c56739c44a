/*
 * Loads and saves one practice log per score as JSON. Both directions go through path(), which
 * turns the score identifier into a file name. Loading checks size, syntax, structure and
 * identifier in turn; a file that fails is renamed out of the way before an empty log is handed
 * back, so that a later save cannot replace it.
 */
#include "controllers/practice_log_store.h"

#include "controllers/atomic_file.h"
#include "controllers/storage_log.h"
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "models/path_names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

PracticeLogStore::PracticeLogStore(QString root)
    : _root(std::move(root))
{
}

Result<QString> PracticeLogStore::path(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId))
        return fail(QStringLiteral("refused score identifier %1 for a practice log").arg(scoreId));
    return _root + u'/' + scoreId + u'/' + QString(kFileName);
}

Result<QByteArray> PracticeLogStore::readLogBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(QStringLiteral("it is not a file"));
    if (info.size() > kMaxFileBytes)
        return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The file may have grown since it was measured.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    // One byte over the cap was requested, so 33,554,433 bytes back prove the file too large,
    // while exactly 33,554,432 still pass.
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("it is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024)));
    return bytes;
}

Result<PracticeLogStore::Read> PracticeLogStore::read(const QString& scoreId) const
{
    const Result<QString> file = path(scoreId);
    if (!file)
        return fail(file.error());
    Read read { PracticeLog(scoreId), {}, {} };
    const QFileInfo info(*file);
    // exists() follows links, so a dangling link looks absent; the second test sends it on to be
    // refused and set aside instead of passing for a score without a log.
    if (!info.exists() && !info.isSymLink())
        return read;

    QString problem;
    if (const Result<QByteArray> bytes = readLogBytes(*file); !bytes) {
        problem = bytes.error();
    } else if (const Result<Json> json = parseJsonText(*bytes); !json) {
        problem = json.error();
    } else if (Result<PracticeLog> log = PracticeLog::fromJson(*json); !log) {
        problem = log.error();
    } else if (log->scoreId() != scoreId) {
        // write() takes its path from the log's own identifier, so accepting this log would send
        // later saves into the other score's folder.
        problem = QStringLiteral("it is the log of another score (%1)").arg(log->scoreId());
    } else {
        read.log = std::move(log).value();
        return read;
    }
    const Result<QString> setAside = _setAside(*file);
    if (!setAside) {
        qCWarning(lcStorage).noquote() << "practice log" << *file << "cannot be read (" + problem + ") nor set aside:"
                                       << setAside.error();
        // The file still stands at the log's own path here, so returning an empty log would let
        // the next save replace it.
        return fail(QStringLiteral("%1 cannot be read (%2) and could not be set aside: %3").arg(*file, problem, setAside.error()));
    }
    qCWarning(lcStorage).noquote() << "practice log" << *file << "cannot be read (" + problem + "), set aside as" << *setAside;
    read.problem = problem;
    read.setAsidePath = *setAside;
    return read;
}

Result<QString> PracticeLogStore::_setAside(const QString& path) const
{
    const QString stem = path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    // A second log set aside within the same second gets the stem with "-2", a third "-3". The
    // link test keeps a dangling link's name from counting as free.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + u'-' + QString::number(n);
    if (!QDir().rename(path, target))
        return fail(QStringLiteral("cannot rename it to %1").arg(QFileInfo(target).fileName()));
    return target;
}

Result<void> PracticeLogStore::write(const PracticeLog& log) const
{
    const Result<QString> file = path(log.scoreId());
    if (!file)
        return fail(file.error());
    const QString folder = QFileInfo(*file).path();
    // path() creates nothing, so the first save for a score has to make its folder; an existing
    // folder counts as success.
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    return writeFileAtomically(*file, compactJson(log.toJson()));
}

} // namespace quorvel
