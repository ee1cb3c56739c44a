/*
 * Works out which files a score needs offline, checks them against the media cache and fetches a
 * missing one. The list is built from the score alone, each entry pairing a cache path with the
 * source to fetch it from. The check runs on a worker and returns the entries that did not verify;
 * each of those can then be handed to the fetch. The fetch goes through the storage controller, so
 * the path computed for the list must be the one the cache itself stores under.
 */
#include "controllers/offline_copy.h"

#include "controllers/persistent_data_controller.h"
#include "controllers/storage_log.h"
#include "platform/background_work.h"
#include "services/remote_addresses.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QSet>

namespace quorvel {

namespace {

// Leaves out, with a log line, an entry that has no path or no source, so it is neither counted
// nor fetched.
void addOfflineFile(QList<OfflineFile>& files, QSet<QString>& seen, const Result<QString>& path, CachedKind kind,
                    const QString& source, const QString& sectionKey = {})
{
    if (!path || source.isEmpty()) {
        qCWarning(lcStorage).noquote() << "no offline file for" << source << (path ? QString() : path.error());
        return;
    }
    // Duplicates are judged by path, not source: two sections sharing a recording give one entry,
    // and the first one met keeps its source.
    if (seen.contains(*path))
        return;
    seen.insert(*path);
    files.append(OfflineFile { kind, *path, source, sectionKey });
}

} // namespace

QList<OfflineFile> offlineFiles(const PersistentDataController& storage, const Score& score)
{
    const RemoteAddresses& addresses = storage.addresses();
    const MediaCache& media = storage.media();
    // Looked up once for the whole score; on failure every recording and stem is skipped, while
    // click tracks and images still get their own lookups.
    const Result<QString> audio = storage.directories().audioDirectory(score.id);
    auto inAudio = [&](const QString& address) -> Result<QString> {
        if (!audio)
            return audio;
        // The cache stores a recording under its decoded name, so an address ending in
        // take%201.mp3 must give a path ending in "take 1.mp3".
        return *audio + u'/' + RemoteAddresses::segmentText(RemoteAddresses::audioFileName(address));
    };
    QList<OfflineFile> files;
    QSet<QString> seen;
    for (const Movement& movement : score.setupMovements) {
        for (const Section& section : movement.setupSections) {
            for (const QString& address : section.fileList)
                addOfflineFile(files, seen, inAudio(address), CachedKind::recording, address);
            if (section.layers && !section.layers->isEmpty()) {
                // The stems of every tempo that has them, as a tempo change with layers on loads.
                for (const int tempo : section.tempoRangeLayers.value_or(QList<int>())) {
                    // The tempo is set on a copy because the score is const; 3 tempos with 4
                    // layers ask for 12 stems.
                    Section atTempo = section;
                    atTempo.userLayerTempo = tempo;
                    for (const QString& layer : *section.layers) {
                        const QString address = addresses.getAudioLayerUrl(score.slug, score.pathName, atTempo, layer);
                        addOfflineFile(files, seen, inAudio(address), CachedKind::recording, address);
                    }
                }
            }
            if (section.metronomeAvailable == true)
                addOfflineFile(files, seen, media.jsonClickFile(score.id, section.key), CachedKind::clickTrack,
                               section.clickDataUrl, section.key);
            if (section.sectionImage) {
                const QString& ref = section.sectionImage->asset.ref;
                const QString name = RemoteAddresses::segmentText(RemoteAddresses::imageFileName(addresses.getImageUrl(ref)));
                addOfflineFile(files, seen, media.imageFile(score.id, name), CachedKind::image, ref);
            }
        }
    }
    return files;
}

QCoro::Task<OfflineCheck> checkOfflineFiles(QList<OfflineFile> files)
{
    // The worker owns the list it reads, so it does not depend on this coroutine's frame.
    QFuture<OfflineCheck> checking = runInBackground([files = std::move(files)] {
        OfflineCheck check;
        check.total = int(files.size());
        for (const OfflineFile& file : files) {
            if (checkCachedFile(file.path, file.kind) == CachedState::verified)
                check.presentBytes += QFileInfo(file.path).size();
            else
                check.missing.append(file);
        }
        return check;
    });
    co_return co_await checking;
}

QCoro::Task<Result<qint64>> fetchOfflineFile(PersistentDataController& storage, QString scoreId, OfflineFile file)
{
    // A recording reports its own availability and returns from its case; the other two kinds
    // break to the shared check for a stored file.
    switch (file.kind) {
    case CachedKind::recording: {
        // Only made present in the cache, not read: the download counts the bytes of the file.
        const CachedAudio cached = co_await storage.cacheAudioFile(scoreId, RemoteAddresses::audioFileName(file.source), file.source);
        if (!cached.available)
            co_return fail(cached.failure.isEmpty() ? QStringLiteral("Failed to download audio file") : cached.failure);
        // No downloaded bytes means the recording was already cached, so its size comes from the
        // disk.
        co_return cached.downloaded.isEmpty() ? QFileInfo(cached.path).size() : qint64(cached.downloaded.size());
    }
    case CachedKind::clickTrack: {
        const Result<QList<ClickData>> clicks = co_await storage.readClickJsonFile(scoreId, file.sectionKey, file.source);
        if (!clicks)
            co_return fail(clicks.error());
        break;
    }
    case CachedKind::image: {
        const Result<QString> image = co_await storage.readImageFile(scoreId, file.source);
        if (!image)
            co_return fail(image.error());
        break;
    }
    }
    // A click track or a page answered with another status than 200 is not stored.
    const QFileInfo stored(file.path);
    // A click track answered with 404 reads as an empty list without error, so only the file's
    // existence shows whether it was stored.
    if (!stored.exists())
        co_return fail(QStringLiteral("%1 was not available from the service").arg(stored.fileName()));
    co_return stored.size();
}

} // namespace quorvel
