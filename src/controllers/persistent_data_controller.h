#pragma once
// Local storage under <documents>/quorvel: the directory tree, the cached score documents and
// their stored revisions, the read-through cache of images, recordings and click tracks, and
// the section preference files. It keeps no data of its own (every instance sees the same
// files); `message` only notifies listeners of what the cache is doing.
#include "models/click_data.h"
#include "models/library.h"
#include "models/result.h"
#include "models/score.h"
#include "models/score_user_prefs.h"
#include "platform/epoch.h"
#include "platform/http_client.h"
#include "platform/reachability.h"
#include "platform/settings.h"
#include "services/remote_addresses.h"
#include "services/sanity_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

// A recording read through the cache: its bytes (empty when it could be neither read nor
// downloaded) and the path of the cached file, whether or not that file exists; with empty
// bytes, why.
struct AudioFile {
    QByteArray bytes;
    QString path;
    // Why the bytes are empty, in a musician's words ("the server stopped answering").
    QString failure = {};
};

// A recording made present in the cache: the path of the cached file, whether it can be played
// (cached and verified, or downloaded whole), and, when it was just downloaded, its bytes.
struct CachedAudio {
    QString path;
    bool available = false;
    QByteArray downloaded;
    // Why the recording is not available, in a musician's words.
    QString failure = {};
};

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

    // Directory accessors: each creates its directory (with missing parents) when needed and
    // gives its path. A score identifier that could leave the root is refused with an error.
    Result<QString> rootDirectory() const;
    Result<QString> scoreDirectory(const QString& scoreId) const;
    Result<QString> imagesDirectory(const QString& scoreId) const;
    Result<QString> audioDirectory(const QString& scoreId) const;
    Result<QString> clicksDirectory(const QString& scoreId) const;
    Result<QString> sectionsDirectory(const QString& scoreId) const;
    Result<QString> sessionDirectory() const;
    // The root's path without creating anything.
    QString rootPath() const { return _root; }

    // --- Score documents ---
    // The cached document, used unchanged when present (read and decoded on a worker); else
    // fetched from the content service and cached. A cached document that cannot be read is set
    // aside and fetched again; when that fetch gives nothing, its error is the result. Nothing
    // when a score never cached cannot be fetched.
    QCoro::Task<Result<std::optional<InitScore>>> readScoreData(QString scoreId);
    // Writes the document and its entry in the library index, on a worker.
    QCoro::Task<Result<void>> writeScoreData(QString scoreId, InitScore score);
    // Whether the score's document is cached (nothing is fetched or created).
    bool hasScoreDocument(const QString& scoreId) const;
    // What deleteScore would free: the sizes of the cached document, images and click tracks.
    qint64 localCopyBytes(const QString& scoreId) const;
    // Whether the stored revision equals `rev`. A score seen for the first time records `rev`
    // and counts as up to date.
    QCoro::Task<Result<bool>> checkScoreRevision(QString scoreId, QString rev);
    // Stores `rev`, keeping any other keys of the revision file.
    QCoro::Task<Result<QString>> writeScoreRevision(QString scoreId, QString rev);
    // Removes the cached document (and a copy of it set aside as unreadable), images and click
    // tracks; recordings, section preferences and the stored revision stay.
    QCoro::Task<Result<void>> deleteScore(QString scoreId);
    // Whether a cached document of the score was set aside because it could not be read.
    bool hasSetAsideDocument(const QString& scoreId) const;
    // One item per cached score document directly in the root, read from the small index beside
    // them where it still stands for the documents; files that are not cached score documents
    // are set aside as unreadable (see score_index.h). Runs on a worker.
    QCoro::Task<Result<QList<LibraryItem>>> getLocalLibrary();
    QCoro::Task<bool> isOnline();

    // --- Media cache ---
    // Only verified files enter the cache, each with a record of what was verified beside it;
    // every use checks the file against its record, and a file that fails (or, cached before
    // records were kept, does not verify) is deleted and fetched again. See cache_verification.h.
    Result<QString> imageFile(const QString& scoreId, const QString& fileName) const;
    // The cached image, downloaded first when missing. The path is given even when nothing could
    // be stored (a status other than 200, an answer that is not an image); a broken download is
    // an error.
    QCoro::Task<Result<QString>> readImageFile(QString scoreId, QString imageRef);
    // `fileName` is the last segment of the address as it stands (percent-encoded); the file is
    // stored under the name it decodes to. A download is stored only when it is a complete 200
    // answer, not a web page, and one whole MPEG audio stream; otherwise the bytes are empty.
    QCoro::Task<AudioFile> readAudioFile(QString scoreId, QString fileName, QString address);
    // The same as readAudioFile without reading a cached file: for callers that only need to
    // know that the recording is there (the audio engine reads the file itself).
    QCoro::Task<CachedAudio> cacheAudioFile(QString scoreId, QString fileName, QString address);
    // Stores bytes that verify as one whole recording.
    QCoro::Task<Result<void>> writeAudioFile(QString scoreId, QString fileName, QByteArray bytes);
    Result<QString> jsonClickFile(const QString& scoreId, const QString& sectionKey) const;
    // A stored track gets a first beat at time 0 when it lacks one; a freshly downloaded track
    // is given as received. A broken download, or one that is a web page or not JSON of beats,
    // is an error; a status other than 200 gives [].
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString scoreId, QString sectionKey, QString address);
    QCoro::Task<Result<QList<ClickData>>> writeClickJsonFile(QString scoreId, QString sectionKey,
                                                             QList<ClickData> clicks);
    // Removes every cached recording of the score whose path contains `sectionName`.
    QCoro::Task<void> deleteAudio(QString scoreId, QString sectionName);
    // Every section whose update flag is present, true or false, in score order.
    static QList<Section> getSectionsToUpdate(const Score& score);
    // Replaces the cached document by the service's current one, drops the recordings of the
    // marked sections, fetches their images and records `rev`. Nothing, with the cache as it
    // was, when no document arrives.
    QCoro::Task<std::optional<InitScore>> updateScore(QString scoreId, QString rev);

    // --- Section preference files ---
    Result<QString> jsonSectionFile(const QString& scoreId, const QString& sectionKey) const;
    QCoro::Task<std::optional<Json>> readSectionJsonFile(QString scoreId, QString sectionKey);
    // Written (with the sync that makes the file safe) on the background pool, one after another
    // in the order asked, so that a later choice never lands before an earlier one; the task
    // ends once the file is stored.
    QCoro::Task<Result<SectionPrefs>> writeSectionJsonFile(QString scoreId, QString sectionKey, SectionPrefs prefs);
    QCoro::Task<Result<SectionPrefs>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs);

    void setMessage(const QString& message);

signals:
    void changed();
    void messageChanged(const QString& message);

private:
    Result<QString> _directory(const QString& path) const;
    Result<QString> _scoreSubdirectory(const QString& scoreId, const QString& name) const;
    Result<QString> _scoreDocumentPath(const QString& scoreId) const;
    Result<QString> _revisionPath(const QString& scoreId) const;
    // The path of a file in one of the score's folders, the folder not created: a read needs no
    // folder, and asking the file system for it at every read of a large session's thousands of
    // files cost more than the reads. Names are checked as the directory accessors check them.
    Result<QString> _cachedFilePath(const QString& scoreId, const QString& folder, const QString& fileName) const;
    // What a read that resumes after the application closed gives its caller.
    static QString _closedText() { return QStringLiteral("the storage closed"); }

    HttpClient& _http;
    Reachability& _reachability;
    SanityService _sanity;
    RemoteAddresses _addresses;
    QString _root;
    // Never advanced: its tickets tell a coroutine that resumes after a worker or the network
    // whether this controller still exists (the application may have closed meanwhile).
    Epoch _lifetime;
    // The last section file write asked for; the next one follows it.
    QFuture<void> _sectionWrites = QtFuture::makeReadyFuture();
};

} // namespace quorvel
