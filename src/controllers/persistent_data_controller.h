#pragma once
// Local storage under <documents>/quorvel, as its callers use it: the directory tree, the score
// documents with their revisions and the local library (ScoreDocuments), the read-through cache
// of images, recordings and click tracks (MediaCache) and the section preference files
// (SectionPrefsFiles). It keeps no data of its own (every instance sees the same files); its
// signals pass on what the parts tell their listeners.
#include "controllers/directory_tree.h"
#include "controllers/media_cache.h"
#include "controllers/score_documents.h"
#include "controllers/section_prefs_files.h"
#include "models/click_data.h"
#include "models/library.h"
#include "models/result.h"
#include "models/score.h"
#include "models/score_user_prefs.h"
#include "platform/http_client.h"
#include "platform/reachability.h"
#include "platform/settings.h"
#include "services/remote_addresses.h"
#include "services/sanity_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

class PersistentDataController : public QObject {
    Q_OBJECT
public:
    // The data root is settings.documentsDir + "/quorvel"; the service addresses come from the
    // same settings.
    PersistentDataController(HttpClient& http, const Settings& settings, Reachability& reachability,
                             QObject* parent = nullptr);

    // Takes the service addresses and the data root of new settings, for the next operation on;
    // one already running finishes with the old ones.
    void setSettings(const Settings& settings);

    const RemoteAddresses& addresses() const { return _addresses; }
    SanityService& sanity() { return _sanity; }

    // The parts, for the storage's own code and its tests.
    const DirectoryTree& directories() const { return _directories; }
    MediaCache& media() { return _media; }
    const MediaCache& media() const { return _media; }
    ScoreDocuments& documents() { return _documents; }
    SectionPrefsFiles& sectionPrefs() { return _sectionPrefs; }

    // The root's path without creating anything.
    QString rootPath() const { return _directories.rootPath(); }
    // The root and the saved sessions' folder, created when needed.
    Result<QString> rootDirectory() const { return _directories.rootDirectory(); }
    Result<QString> sessionDirectory() const { return _directories.sessionDirectory(); }

    // --- Score documents (see ScoreDocuments) ---
    QCoro::Task<Result<std::optional<InitScore>>> readScoreData(QString scoreId)
    {
        return _documents.readScoreData(std::move(scoreId));
    }
    QCoro::Task<Result<void>> writeScoreData(QString scoreId, InitScore score)
    {
        return _documents.writeScoreData(std::move(scoreId), std::move(score));
    }
    bool hasScoreDocument(const QString& scoreId) const { return _documents.hasScoreDocument(scoreId); }
    qint64 localCopyBytes(const QString& scoreId) const { return _documents.localCopyBytes(scoreId); }
    QCoro::Task<Result<bool>> checkScoreRevision(QString scoreId, QString rev)
    {
        return _documents.checkScoreRevision(std::move(scoreId), std::move(rev));
    }
    QCoro::Task<Result<void>> deleteScore(QString scoreId) { return _documents.deleteScore(std::move(scoreId)); }
    bool hasSetAsideDocument(const QString& scoreId) const { return _documents.hasSetAsideDocument(scoreId); }
    QCoro::Task<Result<QList<LibraryItem>>> getLocalLibrary() { return _documents.getLocalLibrary(); }
    QCoro::Task<std::optional<InitScore>> updateScore(QString scoreId, QString rev)
    {
        return _documents.updateScore(std::move(scoreId), std::move(rev));
    }
    // Whether the network can be reached now, as the reachability check answers; logged.
    QCoro::Task<bool> isOnline();

    // --- Media cache (see MediaCache) ---
    QCoro::Task<Result<QString>> readImageFile(QString scoreId, QString imageRef)
    {
        return _media.readImageFile(std::move(scoreId), std::move(imageRef));
    }
    QCoro::Task<CachedAudio> cacheAudioFile(QString scoreId, QString fileName, QString address)
    {
        return _media.cacheAudioFile(std::move(scoreId), std::move(fileName), std::move(address));
    }
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString scoreId, QString sectionKey, QString address)
    {
        return _media.readClickJsonFile(std::move(scoreId), std::move(sectionKey), std::move(address));
    }

    // --- Section preference files (see SectionPrefsFiles) ---
    QCoro::Task<std::optional<Json>> readSectionJsonFile(QString scoreId, QString sectionKey)
    {
        return _sectionPrefs.readSectionJsonFile(std::move(scoreId), std::move(sectionKey));
    }
    QCoro::Task<Result<SectionPrefs>> writeSectionJsonFile(QString scoreId, QString sectionKey, SectionPrefs prefs)
    {
        return _sectionPrefs.writeSectionJsonFile(std::move(scoreId), std::move(sectionKey), std::move(prefs));
    }
    QCoro::Task<Result<SectionPrefs>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs)
    {
        return _sectionPrefs.updateSectionPrefs(std::move(scoreId), std::move(sectionKey), std::move(prefs));
    }

signals:
    void changed();
    void messageChanged(const QString& message);

private:
    Reachability& _reachability;
    SanityService _sanity;
    RemoteAddresses _addresses;
    DirectoryTree _directories;
    // The parts hold references to the members above; the documents also to the media cache.
    MediaCache _media;
    ScoreDocuments _documents;
    SectionPrefsFiles _sectionPrefs;
};

} // namespace quorvel

