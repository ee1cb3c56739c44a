#pragma once
// The takes on disk, under the data root:
//
//   takes/<score id>/<section key>/<take id>.flac   the audio, FLAC, 24-bit, at the engine's rate
//   takes/<score id>/<section key>/<take id>.json   the take's record (models/take.h)
//
// A take's id is "take-" and the local time of its start to the millisecond
// ("take-20250301-140312-045"), so the files of a section sort by age. Each take has a record of
// its own, written whole and atomically, so renaming or starring one never touches another, and
// a full disk can fail only the take being written. The record is written when recording starts
// (marked incomplete) and again when it ends; a record still incomplete when the takes are
// listed belongs to a take that a crash cut short: its length is read from the audio, which is
// valid up to its last block, and the record is completed. Like the storage controller it keeps
// nothing in memory: every instance sees the same files.
#include "audio/take_file.h"
#include "models/take.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace quorvel {

// How the store writes, behind a seam so that a test can fill the disk.
class TakeFiles {
public:
    virtual ~TakeFiles() = default;
    virtual Result<std::unique_ptr<audio::WritableFile>> create(const QString& path);
    virtual Result<void> writeAtomically(const QString& path, const QByteArray& bytes);
};

class TakeStore {
public:
    // A record larger than this is not a take's.
    static constexpr qint64 kMaxRecordBytes = 64 * 1024;

    // `root` is the data root ("<documents>/quorvel").
    explicit TakeStore(QString root, std::shared_ptr<TakeFiles> files = std::make_shared<TakeFiles>());

    // The folder of a section's takes, created when missing; an identifier that could leave the
    // root is refused.
    Result<QString> sectionDirectory(const QString& scoreId, const QString& sectionKey) const;
    QString audioPath(const Take& take) const;
    QString recordPath(const Take& take) const;

    // Gives the take an id of its start time (unique in its folder), writes its record marked
    // incomplete and opens its audio file. Nothing is left behind when either fails.
    struct Created {
        Take take;
        std::unique_ptr<audio::WritableFile> audio;
    };
    Result<Created> create(Take take);
    // Writes the record (after recording, a rename, a star).
    Result<void> save(const Take& take) const;
    // Removes the audio and the record.
    Result<void> remove(const Take& take) const;

    // Every take of the score, newest first. Records that cannot be read, or whose audio is
    // gone, are passed over (and logged); incomplete ones not in `recording` are completed from
    // their audio (or removed when it holds nothing).
    QList<Take> list(const QString& scoreId, const QSet<QString>& recording = {}) const;

    // One take's record, read on its own (no larger than kMaxRecordBytes).
    static Result<Take> readRecord(const QString& path);

private:
    Take _recover(Take take) const;

    QString _root;
    std::shared_ptr<TakeFiles> _files;
};

} // namespace quorvel
