#pragma once
// The download of a whole score for offline use, and what the program knows of each score's
// offline copy. A download first checks which of the files a session needs are in the cache
// (controllers/offline_copy.h), then fetches the missing ones a few at a time, counting files
// and bytes, until all are there, it is cancelled, or some could not be had; it ends in a state
// the score screen shows ("Ready offline", what is missing, or why and a way to try again).
// A score's copy is complete exactly when every one of those files is there; the library marks
// such scores. Part of the score holder, which tells the screens of every change.
#include "controllers/offline_copy.h"
#include "models/score.h"
#include "platform/epoch.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

class PersistentDataController;

// What is known of one score's offline copy.
struct OfflineCopy {
    enum class State {
        unknown,  // not checked yet
        none,     // nothing of it is here
        partial,  // some files are here, `missing` are not
        complete, // every file a session needs is here
    };
    State state = State::unknown;
    int total = 0;
    int missing = 0;
    qint64 bytes = 0;

    bool operator==(const OfflineCopy&) const = default;
};

class OfflineDownload {
public:
    // Files fetched side by side.
    static constexpr int kParallelFetches = 4;

    enum class Stage {
        idle,        // no download since the score was opened
        checking,    // finding what is missing
        downloading, // fetching what is missing
        ready,       // everything is here
        cancelled,   // stopped by the user; what is missing is counted
        failed,      // some files could not be had; `failure` says why
    };

    struct Progress {
        int filesDone = 0;
        int filesTotal = 0;
        // Of the files that are here, those just fetched included.
        qint64 bytesDone = 0;
        int filesFailed = 0;
        // What went wrong, worded for the performer.
        QString failure;

        bool operator==(const Progress&) const = default;
    };

    OfflineDownload(PersistentDataController& storage, std::function<void()> notify);
    ~OfflineDownload();
    OfflineDownload(const OfflineDownload&) = delete;
    OfflineDownload& operator=(const OfflineDownload&) = delete;

    Stage stage() const { return _stage; }
    bool isRunning() const { return _stage == Stage::checking || _stage == Stage::downloading; }
    const Progress& progress() const { return _progress; }
    // The score the stage and progress are about.
    const QString& scoreId() const { return _scoreId; }

    // Makes every file a session of the score needs present; ends when all are, the download is
    // cancelled, or the files that could be had are.
    QCoro::Task<void> run(Score score);
    // Ends the download at once: no file is started any more, and those under way count for
    // the copy when they arrive.
    void cancel();

    // What is known of a score's copy; unknown until checked.
    OfflineCopy copyOf(const QString& scoreId) const { return _copies.value(scoreId); }
    // Checks a score's copy when nothing is known of it (its cached document is read; a score
    // with none has no copy).
    QCoro::Task<void> checkCopy(QString scoreId);
    // Checks the copy of a score that is at hand.
    QCoro::Task<void> checkCopy(Score score);
    // The copy changed outside a download (deleted, updated): known again at the next check.
    void forgetCopy(const QString& scoreId);

private:
    QCoro::Task<void> _fetchNext(std::shared_ptr<struct OfflineRun> run);
    void _setCopy(const QString& scoreId, const OfflineCheck& check);
    static OfflineCopy _copyOfRun(const struct OfflineRun& run);
    void _finish(const std::shared_ptr<struct OfflineRun>& run);

    PersistentDataController& _storage;
    std::function<void()> _notify;
    Stage _stage = Stage::idle;
    Progress _progress;
    QString _scoreId;
    std::shared_ptr<struct OfflineRun> _run;
    QHash<QString, OfflineCopy> _copies;
    QHash<QString, bool> _checking;
    Epoch _lifetime;
};

// What the score screen says of a score's offline copy: a download under way (files and bytes),
// its end ("Ready offline", what a cancel left missing, why files could not be had), or, with
// no download since the score was opened, what is known of the copy; empty when nothing of it
// is here.
QString offlineStatusText(OfflineDownload::Stage stage, const OfflineDownload::Progress& progress, const OfflineCopy& copy);

// Why files could not be had, for the performer: one place that words the cache's and the
// network's failures (the first failure's text, and how many files it concerns).
QString offlineFailureText(int failed, int total, const QString& firstError);

} // namespace quorvel
