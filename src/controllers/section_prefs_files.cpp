// The section preference files: one small JSON file per section the user has changed.
#include "controllers/atomic_file.h"
#include "models/path_names.h"
#include "controllers/persistent_data_controller.h"
#include "controllers/storage_log.h"
#include "models/json_writer.h"
#include "platform/background_work.h"
#include "platform/bounded_file.h"

#include <QCoroFuture>
#include <QFileInfo>

namespace quorvel {

// The key is checked before sectionsDirectory is called, so a refused key creates no directories;
// the score identifier is checked further down that call. Key "verse" of score "abc" gives
// abc/sections/verse.json under the root.
Result<QString> PersistentDataController::jsonSectionFile(const QString& scoreId, const QString& sectionKey) const
{
    if (!isSafePathComponent(sectionKey)) {
        qCWarning(lcStorage).noquote() << "refused section key as a file name:" << sectionKey;
        return fail(QStringLiteral("section key %1 cannot name a file").arg(sectionKey));
    }
    const Result<QString> directory = sectionsDirectory(scoreId);
    if (!directory)
        return directory;
    return *directory + u'/' + sectionKey + QStringLiteral(".json");
}

QCoro::Task<std::optional<Json>> PersistentDataController::readSectionJsonFile(QString scoreId, QString sectionKey)
{
    // A read makes no folder (a session start asks for every section's file).
    const Result<QString> file = isSafePathComponent(sectionKey)
        ? _cachedFilePath(scoreId, QStringLiteral("sections"), sectionKey + QStringLiteral(".json"))
        : jsonSectionFile(scoreId, sectionKey);
    if (!file || !QFileInfo::exists(*file))
        co_return std::nullopt;
    // Every section's file is read as a session starts: on a worker. A missing file means no
    // saved preferences; a refused one is logged where it is read.
    QFuture<std::optional<Json>> reading = runInBackground([path = *file]() -> std::optional<Json> {
        const BoundedRead bytes = readBoundedFile(path, FileKind::sectionPrefs);
        if (!bytes.ok())
            return std::nullopt;
        Result<Json> json = parseJsonText(bytes.bytes);
        if (!json) {
            qCWarning(lcStorage).noquote() << path + QStringLiteral(": ") + json.error();
            return std::nullopt;
        }
        if (!json->is_object()) {
            qCWarning(lcStorage).noquote() << path + QStringLiteral(": expected object");
            return std::nullopt;
        }
        return std::move(json).value();
    });
    co_return co_await reading;
}

QCoro::Task<Result<SectionPrefs>> PersistentDataController::writeSectionJsonFile(QString scoreId, QString sectionKey,
                                                                                SectionPrefs prefs)
{
    const Result<QString> file = jsonSectionFile(scoreId, sectionKey);
    if (!file)
        co_return Error { file.error() };
    // The write ends with the file and its folder synced to the disk: on a worker, as a sync on
    // a slow disk would hold the window in the middle of a practice. Writes follow each other in
    // the order they were asked, so that a later change of a section never lands under an earlier.
    const QByteArray encoded = compactJson(prefs.toJson());
    const QString path = *file;
    QFuture<Result<void>> writing = _sectionWrites.then(&backgroundPool(), [path, encoded]() -> Result<void> {
        detail::giveWayToTheForeground();
        if (fileHolds(path, encoded))
            return {};
        if (const Result<void> written = writeFileAtomically(path, encoded); !written)
            return written;
        const Result<QByteArray> readBack = readBoundedFile(path, FileKind::sectionPrefs).result();
        qCInfo(lcStorage).noquote() << QStringLiteral("wrote %1, autoContinue: %2")
                                           .arg(path, readBack ? QString::fromUtf8(*readBack) : readBack.error());
        return {};
    });
    _sectionWrites = writing.then([](const Result<void>&) {});
    const Result<void> written = co_await writing;
    if (!written)
        co_return Error { written.error() };
    co_return prefs;
}

QCoro::Task<Result<SectionPrefs>> PersistentDataController::updateSectionPrefs(QString scoreId, QString sectionKey,
                                                                              SectionPrefs prefs)
{
    qCInfo(lcStorage).noquote() << "updating " + sectionKey;
    // The strings are moved, so any use of the key, like the log line above, has to come before
    // this call.
    co_return co_await writeSectionJsonFile(std::move(scoreId), std::move(sectionKey), std::move(prefs));
}

} // namespace quorvel
