/*
 * Adapts the storage controller to the PlaylistMedia interface, so the playlist code can ask for
 * media without depending on the controller itself. It keeps no state besides a reference to that
 * controller, and each override forwards to it.
 */
#pragma once
// The playlist holder's storage reads served by the storage controller: the read-through media
// cache and the section preference files.
#include "providers/playlist/playlist_media.h"

namespace quorvel {

class PersistentDataController;

class StoragePlaylistMedia final : public PlaylistMedia {
public:
    explicit StoragePlaylistMedia(PersistentDataController& storage);

    QCoro::Task<AudioFile> readAudioFile(QString scoreId, QString fileName, QString address) override;
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString scoreId, QString sectionKey, QString address) override;
    QCoro::Task<Result<QString>> readImageFile(QString scoreId, QString imageRef) override;
    QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString scoreId, QString sectionKey) override;
    QCoro::Task<Result<void>> writeSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs) override;
    QCoro::Task<Result<void>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs) override;
    QString audioLayerUrl(const Score& score, const Section& section, const QString& layerName) const override;

private:
    // Not owned: the controller must outlive this object and any read still suspended in it.
    PersistentDataController& _storage;
};

} // namespace quorvel
