/*
 * Answers requests for a score's files and section preferences by passing each one to the storage
 * controller and reshaping what comes back into the types the playlist works with. The file and
 * preference requests are coroutines that wait for the controller, while a stem's address is built
 * at once. No result is kept here, so every call goes to the controller again.
 */
#include "providers/playlist/storage_playlist_media.h"

#include "providers/playlist/playlist_log.h"

#include "controllers/persistent_data_controller.h"

namespace quorvel {

StoragePlaylistMedia::StoragePlaylistMedia(PersistentDataController& storage)
    : _storage(storage)
{
}

QCoro::Task<PlaylistMedia::AudioFile> StoragePlaylistMedia::readAudioFile(QString scoreId, QString fileName, QString address)
{
    // The engine maps the file itself: the cache only has to say that it is there.
    const CachedAudio file = co_await _storage.cacheAudioFile(scoreId, fileName, address);
    // A failure travels inside the returned value, so the caller has to look at the availability
    // flag before it uses the path.
    co_return AudioFile { file.path, file.available, file.failure };
}

QCoro::Task<Result<QList<ClickData>>> StoragePlaylistMedia::readClickJsonFile(QString scoreId, QString sectionKey, QString address)
{
    co_return co_await _storage.readClickJsonFile(scoreId, sectionKey, address);
}

QCoro::Task<Result<QString>> StoragePlaylistMedia::readImageFile(QString scoreId, QString imageRef)
{
    co_return co_await _storage.readImageFile(scoreId, imageRef);
}

QCoro::Task<std::optional<SectionPrefs>> StoragePlaylistMedia::readSectionPrefs(QString scoreId, QString sectionKey)
{
    const std::optional<Json> json = co_await _storage.readSectionJsonFile(scoreId, sectionKey);
    if (!json)
        co_return std::nullopt;
    Result<SectionPrefs> prefs = SectionPrefs::fromJson(*json);
    // Preferences that do not parse give the same empty answer as a section for which storage has
    // none; only the log line tells the two apart.
    if (!prefs) {
        qCWarning(lcPlaylist).noquote() << "section preferences of" << sectionKey << "unreadable:" << prefs.error();
        co_return std::nullopt;
    }
    co_return *prefs;
}

QCoro::Task<Result<void>> StoragePlaylistMedia::writeSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs)
{
    const Result<SectionPrefs> written = co_await _storage.writeSectionJsonFile(scoreId, sectionKey, prefs);
    // The controller answers with preferences, but the caller is promised only success or failure,
    // so the value is dropped and just the error is carried over.
    if (!written)
        co_return Error { written.error() };
    co_return Result<void>();
}

QCoro::Task<Result<void>> StoragePlaylistMedia::updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs)
{
    const Result<SectionPrefs> written = co_await _storage.updateSectionPrefs(scoreId, sectionKey, prefs);
    if (!written)
        co_return Error { written.error() };
    co_return Result<void>();
}

QString StoragePlaylistMedia::audioLayerUrl(const Score& score, const Section& section, const QString& layerName) const
{
    return _storage.addresses().getAudioLayerUrl(score.slug, score.pathName, section, layerName);
}

} // namespace quorvel
