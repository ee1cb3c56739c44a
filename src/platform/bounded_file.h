#pragma once
// The one way to read a file of the data root or the settings: only a regular file is opened
// (a symbolic link, a device, a pipe or a directory is refused before a byte is read, so no
// entry can stand in for endless or foreign data), and each kind of file has a size cap. A file
// beyond its cap is set aside, renamed with ".set-aside" appended and logged, so that it stops
// costing every later read and stays for the user to look at.
#include "models/result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class QFile;

namespace quorvel {

enum class FileKind {
    scoreDocument,  // root/score_<id>.json
    scoreRevision,  // <score>/score_rev.json
    clickTrack,     // <score>/clicks/<key>_click.json
    session,        // user_sessions/<type>_<stem>.json
    sectionPrefs,   // <score>/sections/<key>.json
    scorePrefs,     // <score>/score_prefs.json
    settings,       // the settings file
    cacheRecord,    // <file>.verified beside a cached file
    image,          // <score>/images/<name>
    recording,      // <score>/audio/<name>.mp3
};

// The largest file of a kind that is read, in bytes.
qint64 fileSizeLimit(FileKind kind);
// "score document", "click track", ...: for log lines.
QString fileKindName(FileKind kind);

// Why a file was not read.
enum class FileRefusal { none, missing, notRegular, tooLarge, unreadable };

// What a bounded read gives: the bytes, or the refusal with a line naming the file and why.
struct BoundedRead {
    FileRefusal refusal = FileRefusal::none;
    QByteArray bytes;
    QString error;

    bool ok() const { return refusal == FileRefusal::none; }
    bool missing() const { return refusal == FileRefusal::missing; }
    Result<QByteArray> result() const& { return ok() ? Result<QByteArray>(bytes) : Result<QByteArray>(fail(error)); }
    Result<QByteArray> result() && { return ok() ? Result<QByteArray>(std::move(bytes)) : Result<QByteArray>(fail(error)); }
};

// Reads the whole file at `path` within its kind's cap. A file over the cap is set aside; an
// entry that is no regular file is refused and left where it is. Every refusal but a missing
// file writes one log line.
BoundedRead readBoundedFile(const QString& path, FileKind kind);

// Opens the regular file at `path` for reading under the same rules, for readers that map the
// file instead of copying it (recordings). The file's size is within the cap when it opens.
Result<std::unique_ptr<QFile>> openBoundedFile(const QString& path, FileKind kind, FileRefusal* refusal = nullptr);

// Renames `path` to `path` + ".set-aside" (replacing an earlier one) and logs why; gives the new
// path, or the error when the rename failed.
Result<QString> setFileAside(const QString& path, const QString& why);

// The suffix of a set-aside file.
inline constexpr char kSetAsideSuffix[] = ".set-aside";

} // namespace quorvel
