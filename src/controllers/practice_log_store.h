#pragma once
// The practice logs on disk: one file per score, "<data root>/<score id>/practice_log.json",
// written whole and atomically (a crash leaves the old log or the new one). A log that cannot be
// read (not JSON, not a log, a newer version, too large, not a file) is never overwritten: it is
// set aside under a name of its own beside it ("practice_log.json.unreadable-20260314-101500")
// and the score starts a new one, so nothing is lost without a word. Like the storage controller
// it keeps nothing in memory; its calls may run on any thread.
#include "models/practice_log.h"
#include "models/result.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

class PracticeLogStore {
public:
    static constexpr QLatin1StringView kFileName { "practice_log.json" };
    // A log larger than this is not one the program wrote: ten years of daily practice of a
    // long score take a few megabytes.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    // `root` is the data root ("<documents>/quorvel").
    explicit PracticeLogStore(QString root);
    virtual ~PracticeLogStore() = default;

    const QString& root() const { return _root; }
    // The file of the score's log; a score identifier that could leave the root is refused.
    Result<QString> path(const QString& scoreId) const;

    struct Read {
        PracticeLog log;
        // Why the stored log could not be used, and where it was set aside; both empty when it
        // was read (or there was none yet).
        QString problem;
        QString setAsidePath;
    };
    // The score's log, empty when there is none. An error only when a log that cannot be read
    // could not be set aside either: then nothing may be written for the score.
    // Both are virtual so that a test can count the writes or fill the disk, and a render can
    // keep its log in memory.
    virtual Result<Read> read(const QString& scoreId) const;
    virtual Result<void> write(const PracticeLog& log) const;

    // The bytes of a log file, refused when it is not a regular file or is larger than the cap.
    static Result<QByteArray> readLogBytes(const QString& path);

private:
    Result<QString> _setAside(const QString& path) const;

    QString _root;
};

} // namespace quorvel
