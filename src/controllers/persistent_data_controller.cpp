// The directory tree, the cached score documents, their revisions and the local library.
#include "controllers/persistent_data_controller.h"

#include "controllers/atomic_file.h"
#include "controllers/score_index.h"
#include "models/path_names.h"
#include "controllers/storage_log.h"
#include "models/json_writer.h"
#include "platform/background_work.h"
#include "platform/bounded_file.h"

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace quorvel {

namespace {

Result<Json> parseJson(const QByteArray& bytes)
{
    return parseJsonText(bytes);
}

// Reading, decoding and reading a large document as a score would hold up the interface: all
// three run on a worker.
QFuture<Result<InitScore>> readScoreOnWorker(QString path)
{
    return runInBackground([path = std::move(path)]() -> Result<InitScore> {
        const Result<QByteArray> bytes = readCachedScoreDocument(path);
        if (!bytes)
            return Error { bytes.error() };
        const Result<Json> json = parseJson(*bytes);
        if (!json)
            return Error { json.error() };
        return InitScore::fromJson(*json);
    });
}

} // namespace

PersistentDataController::PersistentDataController(HttpClient& http, const Settings& settings,
                                                   Reachability& reachability, QObject* parent)
    : QObject(parent)
    , _http(http)
    , _reachability(reachability)
    , _sanity(http, settings)
    , _addresses(settings)
    , _root(settings.documentsDir + QStringLiteral("/quorvel"))
{
}

void PersistentDataController::setSettings(const Settings& settings)
{
    _sanity.setSettings(settings);
    _addresses = RemoteAddresses(settings);
    _root = settings.documentsDir + QStringLiteral("/quorvel");
}

void PersistentDataController::setMessage(const QString& message)
{
    emit messageChanged(message);
    emit changed();
}

Result<QString> PersistentDataController::_directory(const QString& path) const
{
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return path;
    return fail(QStringLiteral("cannot create directory %1").arg(path));
}

Result<QString> PersistentDataController::rootDirectory() const { return _directory(_root); }

Result<QString> PersistentDataController::scoreDirectory(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a directory name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a directory").arg(scoreId));
    }
    return _directory(_root + u'/' + scoreId);
}

Result<QString> PersistentDataController::_scoreSubdirectory(const QString& scoreId, const QString& name) const
{
    const Result<QString> score = scoreDirectory(scoreId);
    if (!score)
        return score;
    return _directory(*score + u'/' + name);
}

Result<QString> PersistentDataController::imagesDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("images"));
}

Result<QString> PersistentDataController::audioDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("audio"));
}

Result<QString> PersistentDataController::clicksDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("clicks"));
}

Result<QString> PersistentDataController::sectionsDirectory(const QString& scoreId) const
{
    return _scoreSubdirectory(scoreId, QStringLiteral("sections"));
}

Result<QString> PersistentDataController::sessionDirectory() const
{
    return _directory(_root + QStringLiteral("/user_sessions"));
}

Result<QString> PersistentDataController::_scoreDocumentPath(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a file name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a file").arg(scoreId));
    }
    const Result<QString> root = rootDirectory();
    if (!root)
        return root;
    return *root + QStringLiteral("/score_") + scoreId + QStringLiteral(".json");
}

Result<QString> PersistentDataController::_revisionPath(const QString& scoreId) const
{
    const Result<QString> directory = scoreDirectory(scoreId);
    if (!directory)
        return directory;
    return *directory + QStringLiteral("/score_rev.json");
}

bool PersistentDataController::hasScoreDocument(const QString& scoreId) const
{
    return isSafePathComponent(scoreId) && QFileInfo::exists(_root + QStringLiteral("/score_") + scoreId + QStringLiteral(".json"));
}

qint64 PersistentDataController::localCopyBytes(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId))
        return 0;
    qint64 bytes = QFileInfo(_root + QStringLiteral("/score_") + scoreId + QStringLiteral(".json")).size();
    for (const QString& folder : { QStringLiteral("images"), QStringLiteral("clicks") }) {
        QDirIterator files(_root + u'/' + scoreId + u'/' + folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += files.nextFileInfo().size();
    }
    return bytes;
}

QCoro::Task<Result<std::optional<InitScore>>> PersistentDataController::readScoreData(QString scoreId)
{
    const Result<QString> path = _scoreDocumentPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    const Epoch::Ticket alive = _lifetime.ticket();
    // Why the cached copy could not be used, when there was one.
    std::optional<QString> unusable;
    if (const QFileInfo cached(*path); cached.exists() || cached.isSymLink()) {
        // The future is named: a temporary inside a co_await expression is not safe with the
        // coroutine support of the compilers we build with.
        QFuture<Result<InitScore>> reading = readScoreOnWorker(*path);
        Result<InitScore> score = co_await reading;
        if (!alive.isCurrent())
            co_return Error { _closedText() };
        // The identifier names every cache path of the score: a document holding another one
        // would read and write that other score's files.
        if (score && score->id != scoreId)
            score = Error { QStringLiteral("holds score %1").arg(score->id) };
        if (score)
            co_return std::optional<InitScore>(std::move(score).value());
        // A copy that cannot be used is set aside, so that the service is asked for the score
        // as for one never cached (offline that gives nothing, and the error stands).
        unusable = QStringLiteral("%1: %2").arg(*path, score.error());
        setAside(*path, score.error());
    }
    qCInfo(lcStorage) << "downloading score data";
    std::optional<InitScore> fetched = co_await _sanity.fetchScore(scoreId);
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    if (fetched && fetched->id != scoreId) {
        qCWarning(lcStorage).noquote() << "refused score document" << fetched->id << "fetched as" << scoreId;
        fetched.reset();
    }
    if (!fetched) {
        if (unusable)
            co_return Error { *unusable };
        co_return std::optional<InitScore>();
    }
    if (const Result<void> written = co_await writeScoreData(scoreId, *fetched); !written)
        co_return Error { written.error() };
    co_return fetched;
}

QCoro::Task<Result<void>> PersistentDataController::writeScoreData(QString scoreId, InitScore score)
{
    qCInfo(lcStorage).noquote() << "writeScoreData" << score.id;
    const Result<QString> path = _scoreDocumentPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    const Epoch::Ticket alive = _lifetime.ticket();
    // The write ends with the document and the index synced to the disk: on a worker.
    QFuture<Result<void>> writing = runInBackground([root = _root, scoreId, score = std::move(score)] {
        const Json json = score.toJson();
        const Result<LibraryItem> entry = LibraryItem::fromJson(json);
        return writeScoreDocument(root, scoreId, compactJson(json), entry ? std::optional(entry.value()) : std::nullopt);
    });
    const Result<void> written = co_await writing;
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    co_return written;
}

QCoro::Task<Result<bool>> PersistentDataController::checkScoreRevision(QString scoreId, QString rev)
{
    const Result<QString> path = _revisionPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    if (!QFileInfo::exists(*path)) {
        // A score seen for the first time counts as up to date with the revision it was opened at.
        const Result<QString> written = co_await writeScoreRevision(scoreId, rev);
        if (!written)
            qCWarning(lcStorage).noquote() << written.error();
        co_return true;
    }
    const Result<QByteArray> bytes = readBoundedFile(*path, FileKind::scoreRevision).result();
    if (!bytes)
        co_return Error { bytes.error() };
    const Result<Json> json = parseJson(*bytes);
    if (!json)
        co_return Error { QStringLiteral("%1: %2").arg(*path, json.error()) };
    const auto found = json->is_object() ? json->find("rev") : json->end();
    const bool hasRev = found != json->end() && found->is_string();
    const QString stored = hasRev ? QString::fromStdString(found->get<std::string>()) : QString();
    qCInfo(lcStorage).noquote() << "score rev:  + " + (hasRev ? stored : QStringLiteral("null"));
    co_return hasRev && stored == rev;
}

QCoro::Task<Result<QString>> PersistentDataController::writeScoreRevision(QString scoreId, QString rev)
{
    const Result<QString> path = _revisionPath(scoreId);
    if (!path)
        co_return path;
    Json record = Json::object();
    if (QFileInfo::exists(*path)) {
        const Result<QByteArray> bytes = readBoundedFile(*path, FileKind::scoreRevision).result();
        if (!bytes)
            co_return Error { bytes.error() };
        Result<Json> json = parseJson(*bytes);
        if (!json)
            co_return Error { QStringLiteral("%1: %2").arg(*path, json.error()) };
        if (json->is_object())
            record = std::move(json).value();
    }
    record["rev"] = rev.toStdString();
    if (const Result<void> written = writeFileAtomically(*path, compactJson(record)); !written)
        co_return Error { written.error() };
    co_return rev;
}

QCoro::Task<Result<void>> PersistentDataController::deleteScore(QString scoreId)
{
    const Result<QString> images = imagesDirectory(scoreId);
    if (!images)
        co_return Error { images.error() };
    const Result<QString> clicks = clicksDirectory(scoreId);
    if (!clicks)
        co_return Error { clicks.error() };
    const Result<QString> document = _scoreDocumentPath(scoreId);
    if (!document)
        co_return Error { document.error() };
    if (QFileInfo::exists(*document) && !QFile::remove(*document))
        co_return Error { QStringLiteral("cannot delete %1").arg(*document) };
    // A copy set aside as unreadable goes with it.
    if (const QFileInfo setAside(*document + setAsideSuffix); (setAside.exists() || setAside.isSymLink())
        && !QFile::remove(setAside.filePath()))
        co_return Error { QStringLiteral("cannot delete %1").arg(setAside.filePath()) };
    if (!QDir(*images).removeRecursively())
        co_return Error { QStringLiteral("cannot delete %1").arg(*images) };
    if (!QDir(*clicks).removeRecursively())
        co_return Error { QStringLiteral("cannot delete %1").arg(*clicks) };
    co_return Result<void>();
}

bool PersistentDataController::hasSetAsideDocument(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId))
        return false;
    const QFileInfo setAside(_root + QStringLiteral("/score_") + scoreId + QStringLiteral(".json") + setAsideSuffix);
    return setAside.exists() || setAside.isSymLink();
}

QCoro::Task<Result<QList<LibraryItem>>> PersistentDataController::getLocalLibrary()
{
    if (!QFileInfo(_root).isDir())
        co_return QList<LibraryItem>();
    const Epoch::Ticket alive = _lifetime.ticket();
    QFuture<QList<LibraryItem>> scanning = runInBackground([root = _root] { return scanLocalLibrary(root); });
    QList<LibraryItem> items = co_await scanning;
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    co_return items;
}

QCoro::Task<bool> PersistentDataController::isOnline()
{
    const bool online = co_await _reachability.isReachable();
    qCInfo(lcStorage).noquote() << "isOnline:" << (online ? "true" : "false");
    co_return online;
}

} // namespace quorvel
