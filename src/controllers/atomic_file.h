#pragma once
// Whole-file reads and writes for the local cache. Every write goes to a temporary file that
// replaces the target only once all bytes are on disk, so a crash or a full disk leaves the old
// file or the new one, never half of one.
#include "models/result.h"

#include <QByteArray>
#include <QString>

namespace quorvel {

// The new file and its folder are synced to the disk, so that after a power cut the path
// holds the old file or the new one.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);
// Syncs the folder of `path` to the disk (a rename or a removal in it reaches the disk).
void syncFolderOf(const QString& path);
Result<QByteArray> readWholeFile(const QString& path);
// True when the file exists and holds exactly `bytes`; such a write can be skipped so that the
// file keeps its modification time.
bool fileHolds(const QString& path, const QByteArray& bytes);

} // namespace quorvel
