#pragma once
// The cached score documents in the data root with their stored revisions, the small index
// beside them (score_index.h) and the local library read from it, and the score update, which
// replaces a document and the media of its sections marked for update. `messageChanged` tells
// listeners why an update failed; the text is not kept.
#include "controllers/directory_tree.h"
#include "controllers/media_cache.h"
#include "models/library.h"
#include "models/result.h"
#include "models/score.h"
#include "platform/epoch.h"
#include "services/remote_addresses.h"
#include "services/sanity_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

class ScoreDocuments : public QObject {
    Q_OBJECT
public:
    // The folders, the content service and the addresses are the storage controller's, followed
    // as its settings change; the update drops and fetches media through `media`.
    ScoreDocuments(const DirectoryTree& directories, SanityService& sanity, const RemoteAddresses& addresses,
                   MediaCache& media, QObject* parent = nullptr);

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
    // Every section whose update flag is present, true or false, in score order.
    static QList<Section> getSectionsToUpdate(const Score& score);
    // Replaces the cached document by the service's current one, drops the recordings of the
    // marked sections, fetches their images and records `rev`. Nothing, with the cache as it
    // was, when no document arrives.
    QCoro::Task<std::optional<InitScore>> updateScore(QString scoreId, QString rev);

signals:
    void changed();
    void messageChanged(const QString& message);

private:
    Result<QString> _scoreDocumentPath(const QString& scoreId) const;
    // The same path with nothing created and the identifier not checked, for the questions that
    // only look (the caller checks the identifier).
    QString _documentPathOf(const QString& scoreId) const;
    Result<QString> _revisionPath(const QString& scoreId) const;
    // Tells the listeners why an update stopped, and logs it.
    void _failUpdate(const QString& error);

    const DirectoryTree& _directories;
    SanityService& _sanity;
    const RemoteAddresses& _addresses;
    MediaCache& _media;
    // Never advanced: its tickets tell a coroutine that resumes after a worker or the network
    // whether these documents' owner still exists (the application may have closed meanwhile).
    Epoch _lifetime;
};

} // namespace quorvel
