#pragma once
// The read-through cache of a score's images, recordings and click tracks. Only verified files
// enter the cache, each with a record of what was verified beside it; every use checks the file
// against its record, and a file that fails (or, cached before records were kept, does not
// verify) is deleted and fetched again. See cache_verification.h. `messageChanged` tells
// listeners what the cache is doing; the text is not kept.
#include "controllers/directory_tree.h"
#include "models/click_data.h"
#include "models/result.h"
#include "platform/epoch.h"
#include "platform/http_client.h"
#include "services/remote_addresses.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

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

class MediaCache : public QObject {
    Q_OBJECT
public:
    // The folders, the addresses and the client are the storage controller's, followed as its
    // settings change.
    MediaCache(HttpClient& http, const DirectoryTree& directories, const RemoteAddresses& addresses,
               QObject* parent = nullptr);

    // The path of a cached image (its folder created, the file not touched).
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
    // The path of a section's cached click track (its folder created, the file not touched).
    Result<QString> jsonClickFile(const QString& scoreId, const QString& sectionKey) const;
    // A stored track gets a first beat at time 0 when it lacks one; a freshly downloaded track
    // is given as received. A broken download, or one that is a web page or not JSON of beats,
    // is an error; a status other than 200 gives [].
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString scoreId, QString sectionKey, QString address);
    QCoro::Task<Result<QList<ClickData>>> writeClickJsonFile(QString scoreId, QString sectionKey,
                                                             QList<ClickData> clicks);
    // Removes every cached recording of the score whose file name contains `sectionName`.
    QCoro::Task<void> deleteAudio(QString scoreId, QString sectionName);

signals:
    void changed();
    void messageChanged(const QString& message);

private:
    // Tells the listeners what the cache is doing; the text is not kept.
    void _announce(const QString& message);

    HttpClient& _http;
    const DirectoryTree& _directories;
    const RemoteAddresses& _addresses;
    // Never advanced: its tickets tell a coroutine that resumes after a worker or the network
    // whether this cache still exists (the application may have closed meanwhile).
    Epoch _lifetime;
};

} // namespace quorvel
