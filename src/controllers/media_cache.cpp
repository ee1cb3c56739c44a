// The read-through cache of images, recordings and click tracks, and the score update. Only
// verified files enter the cache and every use checks a file against its verification record
// (controllers/cache_verification.h).
#include "controllers/atomic_file.h"
#include "controllers/cache_verification.h"
#include "controllers/persistent_data_controller.h"
#include "controllers/storage_log.h"
#include "models/json_writer.h"
#include "models/path_names.h"
#include "platform/background_work.h"
#include "platform/bounded_file.h"
#include "services/score_setup.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>

#include <vector>

namespace quorvel {

namespace {

Result<QString> fileIn(const Result<QString>& directory, const QString& fileName)
{
    if (!directory)
        return directory;
    if (!isSafePathComponent(fileName)) {
        qCWarning(lcStorage).noquote() << "refused file name from remote data:" << fileName;
        return fail(QStringLiteral("%1 cannot name a cached file").arg(fileName));
    }
    return *directory + u'/' + fileName;
}

HttpOptions requestOf(HttpKind kind)
{
    HttpOptions options;
    options.kind = kind;
    return options;
}

Result<QList<ClickData>> decodeClicks(const QByteArray& bytes)
{
    const Result<Json> json = parseJsonText(bytes);
    if (!json)
        return fail(json.error());
    return ClickData::listFromJson(*json);
}

QByteArray encodeClicks(const QList<ClickData>& clicks)
{
    Json array = Json::array();
    for (const ClickData& click : clicks)
        array.push_back(click.toJson());
    return compactJson(array);
}

// Writes verified bytes and records them; a record that cannot be written only costs a
// verification on the next use.
Result<void> storeVerified(const QString& path, const QByteArray& bytes, CachedKind kind)
{
    if (const Result<void> written = writeFileAtomically(path, bytes); !written)
        return written;
    if (const Result<void> recorded = writeVerificationRecord(path, kind); !recorded)
        qCWarning(lcStorage).noquote() << recorded.error();
    return {};
}

// Verifying decodes the whole file: tens of milliseconds for a recording, several for a printed
// page, so it runs on a worker like the rest of decoding. Storing ends with the file synced to
// the disk, which on a slow disk takes as long or longer: the window waits for neither.
// Downloaded bytes: whether they are whole and, when they are, whether they could be stored.
struct Verified {
    Result<void> whole;
    Result<void> stored;
};

QFuture<Verified> verifyAndStoreOnWorker(CachedKind kind, QByteArray bytes, QString path)
{
    return runInBackground([kind, bytes = std::move(bytes), path = std::move(path)] {
        Verified verified { verifyContent(kind, bytes), {} };
        if (verified.whole)
            verified.stored = storeVerified(path, bytes, kind);
        return verified;
    });
}

// A cached recording is checked against its record, off the window's thread (the check reads
// the record and, for a file without one, verifies the whole recording).
QFuture<CachedState> checkRecordingOnWorker(QString path)
{
    return runInBackground([path = std::move(path)] { return checkCachedFile(path, CachedKind::recording); });
}

// A cached click track: checked against its record, read and decoded, off the window's thread
// (a long track is thousands of beats). Nothing when it is not in the cache (or failed its
// check and was deleted).
QFuture<std::optional<Result<QList<ClickData>>>> readClicksOnWorker(QString path)
{
    return runInBackground([path = std::move(path)]() -> std::optional<Result<QList<ClickData>>> {
        if (checkCachedFile(path, CachedKind::clickTrack) != CachedState::verified)
            return std::nullopt;
        const Result<QByteArray> bytes = readBoundedFile(path, FileKind::clickTrack).result();
        if (!bytes)
            return Result<QList<ClickData>>(Error { bytes.error() });
        return decodeClicks(*bytes);
    });
}

// Stores a click track unless the file holds that very text already (which keeps its time);
// then only a missing record is written.
QFuture<Result<void>> storeClicksOnWorker(QString path, QByteArray encoded)
{
    return runInBackground([path = std::move(path), encoded = std::move(encoded)]() -> Result<void> {
        if (!fileHolds(path, encoded))
            return storeVerified(path, encoded, CachedKind::clickTrack);
        checkCachedFile(path, CachedKind::clickTrack);
        return {};
    });
}

QFuture<Result<QByteArray>> readRecordingOnWorker(QString path)
{
    return runInBackground([path = std::move(path)] { return readBoundedFile(path, FileKind::recording).result(); });
}

QFuture<Result<QList<ClickData>>> decodeClicksOnWorker(QByteArray bytes)
{
    return runInBackground([bytes = std::move(bytes)] { return decodeClicks(bytes); });
}

} // namespace

Result<QString> PersistentDataController::_cachedFilePath(const QString& scoreId, const QString& folder,
                                                         const QString& fileName) const
{
    if (!isSafePathComponent(scoreId)) {
        qCWarning(lcStorage).noquote() << "refused score identifier as a directory name:" << scoreId;
        return fail(QStringLiteral("score identifier %1 cannot name a directory").arg(scoreId));
    }
    if (!isSafePathComponent(fileName)) {
        qCWarning(lcStorage).noquote() << "refused file name from remote data:" << fileName;
        return fail(QStringLiteral("%1 cannot name a cached file").arg(fileName));
    }
    return _root + u'/' + scoreId + u'/' + folder + u'/' + fileName;
}

Result<QString> PersistentDataController::imageFile(const QString& scoreId, const QString& fileName) const
{
    return fileIn(imagesDirectory(scoreId), fileName);
}

QCoro::Task<Result<QString>> PersistentDataController::readImageFile(QString scoreId, QString imageRef)
{
    const QString address = _addresses.getImageUrl(imageRef);
    if (address.isEmpty())
        co_return Error { QStringLiteral("image reference %1 cannot name an image").arg(imageRef) };
    const Result<QString> file = imageFile(scoreId, RemoteAddresses::segmentText(RemoteAddresses::imageFileName(address)));
    if (!file)
        co_return file;
    // An image cached before records were kept is decoded once to be verified: on a worker.
    const Epoch::Ticket alive = _lifetime.ticket();
    QFuture<CachedState> checking = runInBackground([path = *file] { return checkCachedFile(path, CachedKind::image); });
    if (co_await checking == CachedState::verified || !alive.isCurrent())
        co_return file;
    const HttpResponse response = co_await _http.get(QUrl(address), requestOf(HttpKind::image));
    if (!response.completed())
        co_return Error { response.error };
    // Any other status, or an answer that is not an image, stores nothing, so that the next read
    // asks again.
    if (response.status == 200) {
        Verified image { checkDownload(CachedKind::image, response), {} };
        if (image.whole) {
            QFuture<Verified> storing = verifyAndStoreOnWorker(CachedKind::image, response.body, *file);
            image = co_await storing;
        }
        if (!image.whole)
            qCWarning(lcStorage).noquote() << "refused image" << address + QStringLiteral(":") << image.whole.error();
        else if (!image.stored)
            co_return Error { image.stored.error() };
    }
    co_return file;
}

QCoro::Task<Result<void>> PersistentDataController::writeAudioFile(QString scoreId, QString fileName, QByteArray bytes)
{
    const Result<QString> path = fileIn(audioDirectory(scoreId), RemoteAddresses::segmentText(fileName));
    if (!path)
        co_return Error { path.error() };
    QFuture<Verified> storing = verifyAndStoreOnWorker(CachedKind::recording, bytes, *path);
    const Verified recording = co_await storing;
    if (!recording.whole)
        co_return Error { QStringLiteral("%1 is not a whole recording: %2").arg(fileName, recording.whole.error()) };
    co_return recording.stored;
}

QCoro::Task<AudioFile> PersistentDataController::readAudioFile(QString scoreId, QString fileName, QString address)
{
    CachedAudio cached = co_await cacheAudioFile(scoreId, fileName, address);
    if (!cached.available || !cached.downloaded.isEmpty())
        co_return AudioFile { std::move(cached.downloaded), cached.path, cached.failure };
    const Epoch::Ticket alive = _lifetime.ticket();
    QFuture<Result<QByteArray>> reading = readRecordingOnWorker(cached.path);
    Result<QByteArray> bytes = co_await reading;
    if (!alive.isCurrent())
        co_return AudioFile {};
    if (!bytes) {
        qCWarning(lcStorage).noquote() << bytes.error();
        co_return AudioFile { QByteArray(), cached.path, QString() };
    }
    co_return AudioFile { std::move(bytes).value(), cached.path, QString() };
}

QCoro::Task<CachedAudio> PersistentDataController::cacheAudioFile(QString scoreId, QString fileName, QString address)
{
    const Result<QString> path = _cachedFilePath(scoreId, QStringLiteral("audio"), RemoteAddresses::segmentText(fileName));
    if (!path) {
        setMessage(path.error());
        co_return CachedAudio { {}, false, {}, QStringLiteral("its address cannot name a file") };
    }
    const QString name = QFileInfo(*path).fileName();
    const Epoch::Ticket alive = _lifetime.ticket();
    // A file is used only while it matches the record of its verification; one that fails is
    // deleted here and fetched again.
    QFuture<CachedState> checking = checkRecordingOnWorker(*path);
    const CachedState state = co_await checking;
    if (!alive.isCurrent())
        co_return CachedAudio {};
    if (state == CachedState::verified) {
        setMessage(QStringLiteral("Loading ") + name);
        co_return CachedAudio { *path, true, {}, {} };
    }
    setMessage(QStringLiteral("Downloading ") + name);
    const HttpResponse response = co_await _http.get(QUrl(address), requestOf(HttpKind::recording));
    if (!alive.isCurrent())
        co_return CachedAudio {};
    QString error;
    QString reason = response.reason();
    if (!response.completed()) {
        error = response.error;
    } else if (response.status != 200) {
        emit changed();
        error = QStringLiteral("Failed to download audio file");
    } else if (const Result<void> usable = checkDownload(CachedKind::recording, response); !usable) {
        error = QStringLiteral("Failed to download audio file: ") + usable.error();
        reason = httpFailureReason(HttpFailure::unexpectedContent);
    } else if (const Result<QString> directory = audioDirectory(scoreId); !directory) {
        error = directory.error();
    } else {
        QFuture<Verified> storing = verifyAndStoreOnWorker(CachedKind::recording, response.body, *path);
        const Verified recording = co_await storing;
        if (!alive.isCurrent())
            co_return CachedAudio {};
        if (!recording.whole) {
            error = QStringLiteral("Failed to download audio file: %1 is not a whole recording: %2").arg(name, recording.whole.error());
            reason = httpFailureReason(HttpFailure::unexpectedContent);
        } else {
            setMessage(QString());
            if (recording.stored)
                co_return CachedAudio { *path, true, response.body, {} };
            // The body did arrive whole and was verified: it can still be played, only not from
            // the cache.
            setMessage(recording.stored.error());
            qCWarning(lcStorage).noquote() << recording.stored.error();
            co_return CachedAudio { *path, true, response.body, {} };
        }
    }
    setMessage(error);
    qCWarning(lcStorage).noquote() << error;
    co_return CachedAudio { *path, false, {}, reason.isEmpty() ? error : reason };
}

Result<QString> PersistentDataController::jsonClickFile(const QString& scoreId, const QString& sectionKey) const
{
    if (!isSafePathComponent(sectionKey)) {
        qCWarning(lcStorage).noquote() << "refused section key as a file name:" << sectionKey;
        return fail(QStringLiteral("section key %1 cannot name a file").arg(sectionKey));
    }
    return fileIn(clicksDirectory(scoreId), sectionKey + QStringLiteral("_click.json"));
}

QCoro::Task<Result<QList<ClickData>>> PersistentDataController::readClickJsonFile(QString scoreId, QString sectionKey,
                                                                                  QString address)
{
    const Result<QString> file = isSafePathComponent(sectionKey)
        ? _cachedFilePath(scoreId, QStringLiteral("clicks"), sectionKey + QStringLiteral("_click.json"))
        : jsonClickFile(scoreId, sectionKey);
    if (!file) {
        co_return QList<ClickData>();
    }
    const Epoch::Ticket alive = _lifetime.ticket();
    // A stored track that is not JSON of beats is deleted by the check and fetched again.
    QFuture<std::optional<Result<QList<ClickData>>>> reading = readClicksOnWorker(*file);
    std::optional<Result<QList<ClickData>>> cached = co_await reading;
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    if (cached) {
        Result<QList<ClickData>> clicks = std::move(*cached);
        if (clicks && clicks->isEmpty())
            clicks = fail(QStringLiteral("%1: click track holds no beats").arg(*file));
        if (!clicks) {
            qCWarning(lcStorage).noquote() << clicks.error();
            co_return QList<ClickData>();
        }
        // The metronome counts from the start of the recording, so a track that begins later
        // gets a silent first beat at time 0.
        if (clicks->first().time != 0)
            clicks->prepend(ClickData { 0, 0 });
        co_return clicks;
    }
    const HttpResponse response = co_await _http.get(QUrl(address), requestOf(HttpKind::recording));
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    if (!response.completed())
        co_return Error { response.error };
    if (response.status != 200)
        co_return QList<ClickData>();
    if (const Result<void> usable = checkDownload(CachedKind::clickTrack, response); !usable)
        co_return Error { QStringLiteral("%1: %2").arg(address, usable.error()) };
    QFuture<Result<QList<ClickData>>> decoding = decodeClicksOnWorker(response.body);
    Result<QList<ClickData>> clicks = co_await decoding;
    if (!alive.isCurrent())
        co_return Error { _closedText() };
    if (!clicks)
        co_return Error { QStringLiteral("%1: %2").arg(address, clicks.error()) };
    co_return co_await writeClickJsonFile(scoreId, sectionKey, std::move(clicks).value());
}

QCoro::Task<Result<QList<ClickData>>> PersistentDataController::writeClickJsonFile(QString scoreId, QString sectionKey,
                                                                                   QList<ClickData> clicks)
{
    const Result<QString> file = jsonClickFile(scoreId, sectionKey);
    if (!file)
        co_return Error { file.error() };
    QFuture<Result<void>> storing = storeClicksOnWorker(*file, encodeClicks(clicks));
    if (const Result<void> written = co_await storing; !written)
        co_return Error { written.error() };
    co_return clicks;
}

QCoro::Task<void> PersistentDataController::deleteAudio(QString scoreId, QString sectionName)
{
    // An empty name is contained in every path and would empty the whole audio directory.
    if (sectionName.isEmpty()) {
        qCWarning(lcStorage) << "refused to delete recordings for an empty section name";
        co_return;
    }
    const Result<QString> directory = audioDirectory(scoreId);
    if (!directory) {
        qCWarning(lcStorage).noquote() << "Error reading directory: " + directory.error();
        co_return;
    }
    const QFileInfoList entries = QDir(*directory).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Only the name inside the audio directory is matched: the directories above it (the
        // user's documents path, the score identifier) say nothing about the section.
        if (!entry.fileName().contains(sectionName))
            continue;
        qCInfo(lcStorage).noquote() << "Matching file: " + sectionName;
        if (QFileInfo::exists(entry.filePath()) && !QFile::remove(entry.filePath())) {
            qCWarning(lcStorage).noquote() << "Error reading directory: cannot delete " + entry.filePath();
            co_return;
        }
    }
}

QList<Section> PersistentDataController::getSectionsToUpdate(const Score& score)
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

QCoro::Task<std::optional<InitScore>> PersistentDataController::updateScore(QString scoreId, QString rev)
{
    emit changed();
    const Epoch::Ticket alive = _lifetime.ticket();
    std::optional<InitScore> fetched = co_await _sanity.fetchScore(scoreId);
    if (!alive.isCurrent())
        co_return std::nullopt;
    if (!fetched) {
        emit changed();
        co_return std::nullopt;
    }
    auto failWith = [this](const QString& error) {
        setMessage(error);
        qCWarning(lcStorage).noquote() << error;
        emit changed();
    };
    if (const Result<void> deleted = co_await deleteScore(scoreId); !deleted) {
        failWith(deleted.error());
        co_return std::nullopt;
    }
    if (const Result<void> written = co_await writeScoreData(scoreId, *fetched); !written) {
        failWith(written.error());
        co_return std::nullopt;
    }
    const Result<Score> score = setupScore(*fetched, _addresses);
    if (!score) {
        failWith(score.error());
        co_return std::nullopt;
    }
    // Recordings are removed one section after another; the images of the marked sections are
    // fetched side by side and all of them are waited for.
    std::vector<QCoro::Task<Result<QString>>> images;
    for (const Section& section : getSectionsToUpdate(*score)) {
        co_await deleteAudio(scoreId, section.name);
        if (section.sectionImage)
            images.push_back(readImageFile(scoreId, section.sectionImage->asset.ref));
    }
    QString imageError;
    for (auto& image : images) {
        const Result<QString> file = co_await image;
        if (!file && imageError.isEmpty())
            imageError = file.error();
    }
    if (!alive.isCurrent())
        co_return std::nullopt;
    if (!imageError.isEmpty()) {
        failWith(imageError);
        co_return std::nullopt;
    }
    if (const Result<QString> stored = co_await writeScoreRevision(scoreId, rev); !stored) {
        failWith(stored.error());
        co_return std::nullopt;
    }
    emit changed();
    co_return fetched;
}

} // namespace quorvel
