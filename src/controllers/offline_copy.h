#pragma once
// What a score's offline copy is: every file a session of the score needs (the recording of
// every tempo, the stems of every layer tempo, every click track and every page image), whether
// each is in the media cache and verified, and the fetch of one that is missing through the
// cache's own rules. The holder that downloads a whole score and the library's mark of a score
// that is ready offline both go by these.
#include "controllers/cache_verification.h"
#include "models/result.h"
#include "models/score.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvel {

class PersistentDataController;

struct OfflineFile {
    CachedKind kind = CachedKind::recording;
    // Where the cache keeps it (or will); empty when the score's names cannot make a path.
    QString path;
    // Where it is fetched from: the address of a recording, a stem or a click track; the image
    // reference of a page.
    QString source;
    // The section it belongs to, for a click track.
    QString sectionKey;

    bool operator==(const OfflineFile&) const = default;
};

// Every file a session of the score needs, each once, sections in score order.
QList<OfflineFile> offlineFiles(const PersistentDataController& storage, const Score& score);

struct OfflineCheck {
    int total = 0;
    QList<OfflineFile> missing;
    // The size of the files that are there.
    qint64 presentBytes = 0;
};

// Which of the files are in the cache and verified, checked on a worker (a file without a
// verification record is verified there, and one that fails is removed, as on every use).
QCoro::Task<OfflineCheck> checkOfflineFiles(QList<OfflineFile> files);

// Fetches a missing file into the cache and gives its size; the error says why it could not be
// had (the cache's own text).
QCoro::Task<Result<qint64>> fetchOfflineFile(PersistentDataController& storage, QString scoreId, OfflineFile file);

} // namespace quorvel
