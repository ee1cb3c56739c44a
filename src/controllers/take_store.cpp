/*
 * Stores each take as an audio file and a JSON record that share one stem, in a folder per score
 * and section. A take starts in create(), which writes an incomplete record and then opens the
 * audio; the caller later stores the finished record through save(). Listing reads the records
 * back, checks them against their place on disk and finishes those that were cut short. Records
 * and new audio files are written through the TakeFiles object, while reads and deletions go to
 * the file system directly.
 */
#include "controllers/take_store.h"

#include "controllers/atomic_file.h"
#include "controllers/storage_log.h"
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "models/path_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quorvel {

Result<std::unique_ptr<audio::WritableFile>> TakeFiles::create(const QString& path)
{
    return audio::createWritableFile(path);
}

Result<void> TakeFiles::writeAtomically(const QString& path, const QByteArray& bytes)
{
    return writeFileAtomically(path, bytes);
}

TakeStore::TakeStore(QString root, std::shared_ptr<TakeFiles> files)
    : _root(std::move(root))
    , _files(std::move(files))
{
}

Result<QString> TakeStore::sectionDirectory(const QString& scoreId, const QString& sectionKey) const
{
    if (!isSafePathComponent(scoreId) || !isSafePathComponent(sectionKey))
        return fail(QStringLiteral("refused take folder for %1/%2").arg(scoreId, sectionKey));
    const QString path = _root + "/takes/" + scoreId + "/" + sectionKey;
    if (!QDir().mkpath(path))
        return fail(QStringLiteral("cannot create %1").arg(path));
    return path;
}

// Joins the take's fields unchecked, so scoreId, sectionKey and id must have passed
// isSafePathComponent or been matched to real folder and file names first, as the callers here do.
QString TakeStore::audioPath(const Take& take) const
{
    return _root + "/takes/" + take.scoreId + "/" + take.sectionKey + "/" + take.id + ".flac";
}

QString TakeStore::recordPath(const Take& take) const
{
    return _root + "/takes/" + take.scoreId + "/" + take.sectionKey + "/" + take.id + ".json";
}

Result<TakeStore::Created> TakeStore::create(Take take)
{
    const Result<QString> folder = sectionDirectory(take.scoreId, take.sectionKey);
    if (!folder)
        return fail(folder.error());
    const QString stem = QStringLiteral("take-") + take.recordedAt.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    take.id = stem;
    // Either file makes an id taken, so a leftover audio file without a record is not overwritten.
    // If "take-20250301-140312-045" exists, the next tries are "take-20250301-140312-045-2" and
    // then "-3".
    for (int n = 2; QFileInfo::exists(recordPath(take)) || QFileInfo::exists(audioPath(take)); ++n)
        take.id = stem + "-" + QString::number(n);
    take.complete = false;
    // The record goes first, so that a crash during recording leaves something for list() to find
    // and complete; audio without a record would never be listed.
    if (const Result<void> saved = save(take); !saved)
        return fail(saved.error());
    Result<std::unique_ptr<audio::WritableFile>> audio = _files->create(audioPath(take));
    if (!audio) {
        QFile::remove(recordPath(take));
        QFile::remove(audioPath(take));
        return fail(audio.error());
    }
    return Created { std::move(take), std::move(audio.value()) };
}

Result<void> TakeStore::save(const Take& take) const
{
    if (!isSafePathComponent(take.scoreId) || !isSafePathComponent(take.sectionKey) || !isSafePathComponent(take.id))
        return fail(QStringLiteral("refused take %1").arg(take.id));
    return _files->writeAtomically(recordPath(take), compactJson(take.toJson()));
}

Result<void> TakeStore::remove(const Take& take) const
{
    if (!isSafePathComponent(take.scoreId) || !isSafePathComponent(take.sectionKey) || !isSafePathComponent(take.id))
        return fail(QStringLiteral("refused take %1").arg(take.id));
    // A file already missing counts as deleted, so a removal that failed halfway can be repeated.
    // The second deletion is tried even when the first fails.
    const bool audioGone = !QFileInfo::exists(audioPath(take)) || QFile::remove(audioPath(take));
    const bool recordGone = !QFileInfo::exists(recordPath(take)) || QFile::remove(recordPath(take));
    if (!audioGone || !recordGone)
        return fail(QStringLiteral("cannot delete the take %1").arg(take.name));
    return {};
}

Result<Take> TakeStore::readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // One byte more than the cap tells a full record from an oversized one: 65536 bytes pass,
    // 65537 are refused, and no more than that is read into memory.
    const QByteArray bytes = file.read(kMaxRecordBytes + 1);
    if (bytes.size() > kMaxRecordBytes)
        return fail(QStringLiteral("%1 is larger than a take's record").arg(path));
    const Result<Json> json = parseJsonText(bytes);
    if (!json)
        return fail(json.error());
    return Take::fromJson(*json);
}

// Completes the take in memory only; list() saves it. Audio whose frames cannot be counted gives
// 0, the same as empty audio, and list() then removes the take.
Take TakeStore::_recover(Take take) const
{
    const Result<qint64> frames = audio::countAudioFrames(audioPath(take));
    take.frames = frames ? *frames : 0;
    take.complete = true;
    take.interruption = QStringLiteral("the program stopped");
    return take;
}

// `recording` must hold the ids of takes still being recorded. Without its id there, a running
// take would be marked as interrupted, or deleted while its audio has no frames yet.
QList<Take> TakeStore::list(const QString& scoreId, const QSet<QString>& recording) const
{
    QList<Take> takes;
    if (!isSafePathComponent(scoreId))
        return takes;
    const QDir score(_root + "/takes/" + scoreId);
    for (const QString& section : score.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(score.filePath(section));
        for (const QString& name : folder.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
            const QString path = folder.filePath(name);
            Result<Take> read = readRecord(path);
            if (!read) {
                qCWarning(lcStorage).noquote() << "take record passed over:" << path << read.error();
                continue;
            }
            Take take = std::move(read.value());
            // A record names its own place; one copied elsewhere is not trusted to.
            if (take.scoreId != scoreId || take.sectionKey != section || take.id + ".json" != name) {
                qCWarning(lcStorage).noquote() << "take record passed over:" << path << "does not belong here";
                continue;
            }
            // Tested before the recovery, which would count 0 frames for absent audio and delete
            // the record. Here the record stays on disk and is only left out of the list.
            if (!QFileInfo::exists(audioPath(take))) {
                qCWarning(lcStorage).noquote() << "take record passed over:" << path << "has no audio";
                continue;
            }
            if (!take.complete && !recording.contains(take.id)) {
                take = _recover(std::move(take));
                if (take.frames == 0) {
                    (void)remove(take);
                    continue;
                }
                // A failed save still lists the take with its recovered length; the record on disk
                // stays incomplete, so the next listing tries again.
                if (const Result<void> saved = save(take); !saved)
                    qCWarning(lcStorage).noquote() << "take record not completed:" << saved.error();
            }
            takes.append(std::move(take));
        }
    }
    // Takes with the same start time are ordered by descending id, so the result does not depend
    // on the order the folders were read in.
    std::sort(takes.begin(), takes.end(), [](const Take& a, const Take& b) {
        return a.recordedAt != b.recordedAt ? a.recordedAt > b.recordedAt : a.id > b.id;
    });
    return takes;
}

} // namespace quorvel
