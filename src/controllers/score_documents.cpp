/*
 * Keeps a local cache of score documents and their revisions, and replaces a document together
 * with its media on request. Reads prefer the cached file and fall back to the content service;
 * what is fetched goes through writeScoreData(), which saves the file and its index entry.
 * Documents are read, written and scanned on workers, while the small revision file is handled
 * directly. A lifetime ticket taken before waiting tells a resumed coroutine whether the owner is
 * still there. An update fetches, deletes, writes, renews media and records the revision in that
 * order; the revision comes last because it vouches for the rest.
 */
#include "controllers/score_documents.h"

#include "controllers/atomic_file.h"
#include "controllers/score_index.h"
#include "controllers/storage_log.h"
#include "models/path_names.h"
#include "models/json_writer.h"
#include "platform/background_work.h"
#include "platform/bounded_file.h"
#include "services/score_setup.h"

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <vector>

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
    // The path is moved into the closure, so the worker needs nothing that belongs to the caller.
    // The first of the three steps to fail supplies the error.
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

ScoreDocuments::ScoreDocuments(const DirectoryTree& directories, SanityService& sanity, const RemoteAddresses& addresses,
                               MediaCache& media, QObject* parent)
    : QObject(parent)
    , _directories(directories)
    , _sanity(sanity)
    , _addresses(addresses)
    , _media(media)
{
}

// The identifier is checked before the root is asked for, so a refused one touches no folder.
// Score "abc" gives "<root>/score_abc.json"; the library scan compares this name pattern with the
// identifier inside the document, so the two must change together.
Result<QString> ScoreDocuments::_scoreDocumentPath(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a file name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a file").arg(scoreId));
    }
    const Result<QString> root = _directories.rootDirectory();
    if (!root)
        return root;
    return *root + QStringLiteral("/score_") + scoreId + QStringLiteral(".json");
}

QString ScoreDocuments::_documentPathOf(const QString& scoreId) const
{
    return _directories.rootPath() + QStringLiteral("/score_") + scoreId + QStringLiteral(".json");
}

Result<QString> ScoreDocuments::_revisionPath(const QString& scoreId) const
{
    const Result<QString> directory = _directories.scoreDirectory(scoreId);
    if (!directory)
        return directory;
    return *directory + QStringLiteral("/score_rev.json");
}

bool ScoreDocuments::hasScoreDocument(const QString& scoreId) const
{
    // The identifier is checked first because _documentPathOf() does not check it; a refused one
    // does not reach the file system.
    return isSafePathComponent(scoreId) && QFileInfo::exists(_documentPathOf(scoreId));
}

qint64 ScoreDocuments::localCopyBytes(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId))
        return 0;
    // A missing document has size 0 and a missing folder yields no files, so a score never cached
    // comes to 0. A document of 40,000 bytes with two images of 100,000 bytes each comes to
    // 240,000.
    qint64 bytes = QFileInfo(_documentPathOf(scoreId)).size();
    for (const QString& folder : { QStringLiteral("images"), QStringLiteral("clicks") }) {
        QDirIterator files(_directories.rootPath() + u'/' + scoreId + u'/' + folder, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += files.nextFileInfo().size();
    }
    return bytes;
}

QCoro::Task<Result<std::optional<InitScore>>> ScoreDocuments::readScoreData(QString scoreId)
{
    const Result<QString> path = _scoreDocumentPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    // Taken before the first suspension: this object may be gone when the coroutine resumes, and
    // the ticket has to be asked before a member is used again.
    const Epoch::Ticket alive = _lifetime.ticket();
    // Why the cached copy could not be used, when there was one.
    std::optional<QString> unusable;
    if (const QFileInfo cached(*path); cached.exists() || cached.isSymLink()) {
        // The future is named: a temporary inside a co_await expression is not safe with the
        // coroutine support of the compilers we build with.
        QFuture<Result<InitScore>> reading = readScoreOnWorker(*path);
        Result<InitScore> score = co_await reading;
        if (!alive.isCurrent())
            co_return Error { storageClosedText() };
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
        co_return Error { storageClosedText() };
    if (fetched && fetched->id != scoreId) {
        qCWarning(lcStorage).noquote() << "refused score document" << fetched->id << "fetched as" << scoreId;
        fetched.reset();
    }
    // A copy that was there but unusable gives its own error; a score never cached gives success
    // with an empty optional, so callers must test both levels.
    if (!fetched) {
        if (unusable)
            co_return Error { *unusable };
        co_return std::optional<InitScore>();
    }
    if (const Result<void> written = co_await writeScoreData(scoreId, *fetched); !written)
        co_return Error { written.error() };
    co_return fetched;
}

QCoro::Task<Result<void>> ScoreDocuments::writeScoreData(QString scoreId, InitScore score)
{
    qCInfo(lcStorage).noquote() << "writeScoreData" << score.id;
    const Result<QString> path = _scoreDocumentPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    const Epoch::Ticket alive = _lifetime.ticket();
    // The write ends with the document and the index synced to the disk: on a worker.
    QFuture<Result<void>> writing = runInBackground([root = _directories.rootPath(), scoreId, score = std::move(score)] {
        const Json json = score.toJson();
        // A score the library cannot list is still written; its index entry then has no item,
        // which spares later scans from reading the document again just to leave it out.
        const Result<LibraryItem> entry = LibraryItem::fromJson(json);
        return writeScoreDocument(root, scoreId, compactJson(json), entry ? std::optional(entry.value()) : std::nullopt);
    });
    const Result<void> written = co_await writing;
    if (!alive.isCurrent())
        co_return Error { storageClosedText() };
    co_return written;
}

QCoro::Task<Result<bool>> ScoreDocuments::checkScoreRevision(QString scoreId, QString rev)
{
    const Result<QString> path = _revisionPath(scoreId);
    if (!path)
        co_return Error { path.error() };
    if (!QFileInfo::exists(*path)) {
        // A score seen for the first time counts as up to date with the revision it was opened at.
        const Result<QString> written = co_await writeScoreRevision(scoreId, rev);
        // A failed write is logged and the answer stays true; while the file is missing, the next
        // check tries to record the revision again.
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
    // hasRev is tested separately because `stored` is empty without a usable key and would
    // otherwise equal an empty `rev`. A stored number such as 7 is not a string and counts as out
    // of date.
    co_return hasRev && stored == rev;
}

QCoro::Task<Result<QString>> ScoreDocuments::writeScoreRevision(QString scoreId, QString rev)
{
    const Result<QString> path = _revisionPath(scoreId);
    if (!path)
        co_return path;
    // Starting from the stored object keeps its other keys: {"rev":"a","n":1} stored with "b"
    // becomes {"rev":"b","n":1}. Valid JSON that is not an object is replaced by a new object,
    // whereas a file that cannot be read or parsed ends in an error before anything is written.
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

QCoro::Task<Result<void>> ScoreDocuments::deleteScore(QString scoreId)
{
    // The three locations are resolved before anything is removed, so a refused identifier or a
    // folder error leaves the local copy whole.
    const Result<QString> images = _directories.imagesDirectory(scoreId);
    if (!images)
        co_return Error { images.error() };
    const Result<QString> clicks = _directories.clicksDirectory(scoreId);
    if (!clicks)
        co_return Error { clicks.error() };
    const Result<QString> document = _scoreDocumentPath(scoreId);
    if (!document)
        co_return Error { document.error() };
    // A document already gone is no error, so a deletion that stopped partway can be run again.
    // The index is not touched here; the next library scan builds its entries from the files
    // present and so leaves this one out.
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

bool ScoreDocuments::hasSetAsideDocument(const QString& scoreId) const
{
    if (!isSafePathComponent(scoreId))
        return false;
    const QFileInfo setAside(_documentPathOf(scoreId) + setAsideSuffix);
    return setAside.exists() || setAside.isSymLink();
}

QCoro::Task<Result<QList<LibraryItem>>> ScoreDocuments::getLocalLibrary()
{
    if (!QFileInfo(_directories.rootPath()).isDir())
        co_return QList<LibraryItem>();
    const Epoch::Ticket alive = _lifetime.ticket();
    // The root is copied into the closure so that the worker does not reach into this object. The
    // scan takes the same lock as writeScoreDocument(), so their work on the index does not
    // interleave.
    QFuture<QList<LibraryItem>> scanning = runInBackground([root = _directories.rootPath()] { return scanLocalLibrary(root); });
    QList<LibraryItem> items = co_await scanning;
    if (!alive.isCurrent())
        co_return Error { storageClosedText() };
    co_return items;
}

QList<Section> ScoreDocuments::getSectionsToUpdate(const Score& score)
{
    QList<Section> marked;
    for (const Movement& movement : score.setupMovements) {
        for (const Section& section : movement.setupSections) {
            if (section.updateRequired.has_value())
                marked.append(section);
        }
    }
    return marked;
}

QCoro::Task<std::optional<InitScore>> ScoreDocuments::updateScore(QString scoreId, QString rev)
{
    emit changed();
    const Epoch::Ticket alive = _lifetime.ticket();
    // Fetched before anything is deleted, so that a score stays usable from the cache when the
    // service cannot be reached.
    std::optional<InitScore> fetched = co_await _sanity.fetchScore(scoreId);
    if (!alive.isCurrent())
        co_return std::nullopt;
    if (!fetched) {
        emit changed();
        co_return std::nullopt;
    }
    if (const Result<void> deleted = co_await deleteScore(scoreId); !deleted) {
        _failUpdate(deleted.error());
        co_return std::nullopt;
    }
    if (const Result<void> written = co_await writeScoreData(scoreId, *fetched); !written) {
        _failUpdate(written.error());
        co_return std::nullopt;
    }
    const Result<Score> score = setupScore(*fetched, _addresses);
    if (!score) {
        _failUpdate(score.error());
        co_return std::nullopt;
    }
    // Recordings are removed one section after another; the images of the marked sections are
    // fetched side by side and all of them are waited for.
    std::vector<QCoro::Task<Result<QString>>> images;
    for (const Section& section : getSectionsToUpdate(*score)) {
        co_await _media.deleteAudio(scoreId, section.name);
        // The task starts when it is called and is kept to be awaited below, which lets the
        // fetches overlap. A section without an image loses just its recordings.
        if (section.sectionImage)
            images.push_back(_media.readImageFile(scoreId, section.sectionImage->asset.ref));
    }
    QString imageError;
    // Waiting goes on after a failure, and the first error in section order is kept: if the second
    // and third of three images fail, the second one's text is reported.
    for (auto& image : images) {
        const Result<QString> file = co_await image;
        if (!file && imageError.isEmpty())
            imageError = file.error();
    }
    if (!alive.isCurrent())
        co_return std::nullopt;
    // The new document is already on disk here, but the revision file has not been touched: a
    // check against `rev` still finds the older value there, and the update can be tried again.
    if (!imageError.isEmpty()) {
        _failUpdate(imageError);
        co_return std::nullopt;
    }
    if (const Result<QString> stored = co_await writeScoreRevision(scoreId, rev); !stored) {
        _failUpdate(stored.error());
        co_return std::nullopt;
    }
    emit changed();
    co_return fetched;
}

void ScoreDocuments::_failUpdate(const QString& error)
{
    // The text goes out in this signal alone, ahead of changed(), so a listener that wants to show
    // it later has to keep it.
    emit messageChanged(error);
    emit changed();
    qCWarning(lcStorage).noquote() << error;
    emit changed();
}

} // namespace quorvel
