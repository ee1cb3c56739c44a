#pragma once
// What makes a file in the media cache one that may be used: its content was verified (a
// recording decodes as one whole MPEG audio stream, a click track is JSON that reads as beats,
// an image decodes) and a record beside it, "<file>.verified", says what was verified: the
// file's size, modification time and SHA-256. Every use compares size and time with the record,
// which costs a stat and a small read; a file without a record (cached before records existed)
// or with one that no longer matches is verified again, and deleted when it fails. The hash lets
// verify-cache check every file to the byte.
#include "models/result.h"
#include "platform/http_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvel {

enum class CachedKind { recording, clickTrack, image };

QString cachedKindName(CachedKind kind);

// What a download's answer says about its body: a complete 200 answer (the HTTP client already
// compares a Content-Length with the bytes it got) whose content type is not a web page, and,
// for recordings and images, not text of any kind.
Result<void> checkDownload(CachedKind kind, const HttpResponse& response);

// What the bytes themselves prove about being a file of this kind.
Result<void> verifyContent(CachedKind kind, const QByteArray& bytes);

// The record beside a cached file.
QString verificationRecordPath(const QString& file);
// Records the file as it is on disk now: size, modification time, hash.
Result<void> writeVerificationRecord(const QString& file, CachedKind kind);
// Removes the file and its record; a file that is already gone is not an error.
bool removeCachedFile(const QString& file);

enum class CachedState {
    absent,   // no such file (or an empty one, which counts as missing)
    verified, // matches its record, or was verified now and recorded
    removed,  // failed its verification and was deleted with its record
};

// The check on every use. `error` receives why a file was removed.
CachedState checkCachedFile(const QString& file, CachedKind kind, QString* error = nullptr);

// One file of the cache as verify-cache found it.
struct CacheFinding {
    QString path;
    CachedKind kind = CachedKind::recording;
    // "verified", "recorded" (had no record; verified and recorded now), "removed" (failed and
    // deleted) or "orphan" (a record without its file, deleted).
    QString outcome;
    QString reason;
};

// Checks every cached recording, click track and image under the data root to the byte: the
// record's size, time and hash, and the content itself. Files that fail are deleted with their
// records, files without a record are recorded, records without a file are deleted.
QList<CacheFinding> verifyCacheTree(const QString& root);

} // namespace quorvel
