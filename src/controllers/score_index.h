#pragma once
// The cached score documents directly in the data root, and the small index beside them that
// keeps what the library needs of each ("library.index": for every document its file name, size,
// modification time and library entry), so that an offline start reads one small file instead of
// every whole document. The index is a cache of the documents and never their authority: an entry
// whose document changed, or a document without an entry, is read from the document again, and
// an index that is missing or cannot be read is rebuilt from the documents.
//
// A file that cannot be read as the cached score its name says is set aside: renamed with
// ".set-aside" appended, as every file refused by the bounded read is (so that it is neither
// listed nor read again), and logged; the others are listed.
//
// These functions do file work and run on the background pool; the index is read, changed and
// written under one lock of the process, so that two writes of documents cannot lose each
// other's entries.
#include "models/library.h"
#include "models/result.h"
#include "platform/bounded_file.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

// The index's file name inside the data root.
inline constexpr QLatin1StringView scoreIndexFileName { "library.index" };
// What a set-aside file's name is given at its end.
inline constexpr QLatin1StringView setAsideSuffix { kSetAsideSuffix, qsizetype(sizeof(kSetAsideSuffix) - 1) };

// A cached score document's bytes: a regular file (not a link, a device or a pipe) within the
// score document's cap of the bounded read.
Result<QByteArray> readCachedScoreDocument(const QString& path);

// One library entry per cached score document directly in `root`, in the order the file system
// lists them; every other ".json" file there (not a score document, or not the one its name
// says) is set aside. The index is brought up to date when anything changed.
QList<LibraryItem> scanLocalLibrary(const QString& root);

// Writes a score document atomically and then its entry in the index: `entry`, or none for a
// score the library cannot list.
Result<void> writeScoreDocument(const QString& root, const QString& scoreId, const QByteArray& bytes,
                                const std::optional<LibraryItem>& entry);

// Renames `path` to `path` + setAsideSuffix (replacing an earlier set-aside copy) and logs why.
bool setAside(const QString& path, const QString& reason);

} // namespace quorvel
