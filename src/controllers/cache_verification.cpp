/*
 * Decides whether cached recordings, click tracks and images may be used, by decoding their
 * content and keeping the outcome in a small JSON record beside the file. checkCachedFile accepts
 * a record whose kind, size and time match; otherwise it reads and decodes the file, then writes a
 * new record or deletes both. verifyCacheTree walks the whole cache and lets no matching record
 * stand in for reading the content. Downloads are to pass checkDownload and verifyContent before
 * they are stored. writeVerificationRecord comes last, because it takes size, time and hash from
 * the file on disk.
 */
#include "controllers/cache_verification.h"

#include "audio/mpeg_check.h"
#include "controllers/atomic_file.h"
#include "controllers/storage_log.h"
#include "models/click_data.h"
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "platform/bounded_file.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace quorvel {

namespace {

// verifyCacheTree tells records from media by this ending alone, so after a change of suffix the
// old records would be taken for media files.
const QString recordSuffix = QStringLiteral(".verified");

struct Record {
    QString kind;
    qint64 size = -1;
    qint64 modified = -1;
    QString sha256;
};

qint64 modifiedMs(const QFileInfo& info)
{
    // Both the writing and the comparing of records go through here, so the two times have the
    // same unit and do not depend on the time zone.
    return info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
}

// Gives nothing for a record that is missing, unreadable or not a JSON object of the expected
// shape, so a damaged record is handled like an absent one and the content is verified again.
std::optional<Record> readRecord(const QString& file)
{
    const QString path = verificationRecordPath(file);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const Result<QByteArray> bytes = readBoundedFile(path, FileKind::cacheRecord).result();
    if (!bytes)
        return std::nullopt;
    const Result<Json> json = parseJsonText(*bytes);
    if (!json || !json->is_object())
        return std::nullopt;
    const Result<Record> record = readJson([&] {
        const JsonObject object(*json, {});
        return Record { object.text("kind"), object.integer64("size"), object.integer64("modified"),
                        object.text("sha256") };
    });
    return record ? std::optional(*record) : std::nullopt;
}

// All three must agree; the kind is compared by its stored name. The hash is left out because it
// would need the whole file read, which this check exists to avoid.
bool matchesRecord(const Record& record, const QFileInfo& info, CachedKind kind)
{
    return record.kind == cachedKindName(kind) && record.size == info.size() && record.modified == modifiedMs(info);
}

FileKind fileKindOf(CachedKind kind)
{
    switch (kind) {
    case CachedKind::recording:
        return FileKind::recording;
    case CachedKind::clickTrack:
        return FileKind::clickTrack;
    case CachedKind::image:
        return FileKind::image;
    }
    return FileKind::recording;
}

Result<QByteArray> readCached(const QString& file, CachedKind kind)
{
    return readBoundedFile(file, fileKindOf(kind)).result();
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Reduces "Text/HTML; charset=utf-8" to "text/html". Without the header the result is empty, which
// matches none of the refusals in checkDownload, so the body is left to verifyContent.
QString mediaType(const HttpResponse& response)
{
    const QByteArray type = response.header("Content-Type").value_or(QByteArray());
    return QString::fromLatin1(type.split(';').first().trimmed().toLower());
}

} // namespace

// These names are stored in the records as well as logged: after a rename, existing records no
// longer match and their files are decoded again on the next use.
QString cachedKindName(CachedKind kind)
{
    switch (kind) {
    case CachedKind::recording:
        return QStringLiteral("recording");
    case CachedKind::clickTrack:
        return QStringLiteral("click track");
    case CachedKind::image:
        return QStringLiteral("image");
    }
    return {};
}

Result<void> checkDownload(CachedKind kind, const HttpResponse& response)
{
    if (!response.completed())
        return fail(response.error);
    // Other success codes are refused too: a 206 answer, for example, carries only part of the
    // file.
    if (response.status != 200)
        return fail(QStringLiteral("HTTP status %1").arg(response.status));
    const QString type = mediaType(response);
    // A page of HTML answered with 200 is what a sign-in wall or a storage error page looks like.
    if (type == u"text/html" || type == u"application/xhtml+xml")
        return fail(QStringLiteral("answered with a web page (%1)").arg(type));
    // A click track is JSON, which a server may label text/plain, so for that kind the label
    // proves nothing and the parser decides.
    if (kind != CachedKind::clickTrack && type.startsWith(u"text/"))
        return fail(QStringLiteral("answered with text (%1)").arg(type));
    return {};
}

Result<void> verifyContent(CachedKind kind, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return fail(QStringLiteral("empty"));
    switch (kind) {
    case CachedKind::recording: {
        const auto facts = audio::verifyMpegStream(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
        if (!facts)
            return fail(facts.error());
        return {};
    }
    case CachedKind::clickTrack: {
        const Result<Json> json = parseJsonText(bytes);
        if (!json)
            return fail(json.error());
        const Result<QList<ClickData>> clicks = ClickData::listFromJson(*json);
        if (!clicks)
            return fail(clicks.error());
        return {};
    }
    case CachedKind::image: {
        QBuffer buffer;
        // The bytes go in before open(), since QBuffer ignores setData() while it is open.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // read() decodes the pixels, where canRead() would be content with a recognised format.
        if (reader.read().isNull())
            return fail(QStringLiteral("not an image: %1").arg(reader.errorString()));
        return {};
    }
    }
    return fail(QStringLiteral("unknown kind"));
}

QString verificationRecordPath(const QString& file)
{
    return file + recordSuffix;
}

// Does not judge the content: the caller must have verified it, or the next checkCachedFile will
// accept the file on the strength of this record.
Result<void> writeVerificationRecord(const QString& file, CachedKind kind)
{
    const Result<QByteArray> bytes = readCached(file, kind);
    if (!bytes)
        return fail(bytes.error());
    const QFileInfo info(file);
    Json record = Json::object();
    record["kind"] = cachedKindName(kind).toStdString();
    record["size"] = info.size();
    record["modified"] = modifiedMs(info);
    record["sha256"] = sha256(*bytes).toStdString();
    return writeFileAtomically(verificationRecordPath(file), compactJson(record));
}

// Both removals are tried before the results are combined, so a file that cannot be deleted does
// not keep its record from going. True means that neither is left.
bool removeCachedFile(const QString& file)
{
    const bool fileGone = !QFileInfo::exists(file) || QFile::remove(file);
    const QString record = verificationRecordPath(file);
    const bool recordGone = !QFileInfo::exists(record) || QFile::remove(record);
    return fileGone && recordGone;
}

CachedState checkCachedFile(const QString& file, CachedKind kind, QString* error)
{
    const QFileInfo info(file);
    // An empty file is reported as absent but not deleted here, so the caller can simply write
    // over it.
    if (!info.isFile() || info.size() == 0)
        return CachedState::absent;
    if (const std::optional<Record> record = readRecord(file); record && matchesRecord(*record, info, kind))
        return CachedState::verified;
    // No record (cached before records were kept) or a file that changed since: the content
    // decides, once.
    const Result<QByteArray> bytes = readCached(file, kind);
    // A failed read counts as a failed verification, with the read error as the reason, and leads
    // to the removal below.
    Result<void> verified = bytes ? verifyContent(kind, *bytes) : Result<void>(Error { bytes.error() });
    if (verified) {
        if (const Result<void> recorded = writeVerificationRecord(file, kind); !recorded)
            qCWarning(lcStorage).noquote() << recorded.error();
        return CachedState::verified;
    }
    qCWarning(lcStorage).noquote() << "removed cached" << cachedKindName(kind) << file + QStringLiteral(":")
                                   << verified.error();
    if (!removeCachedFile(file))
        qCWarning(lcStorage).noquote() << "cannot delete" << file;
    if (error)
        *error = verified.error();
    return CachedState::removed;
}

// Goes through <root>/<score>/audio, clicks and images in name order; the folder a file lies in,
// not its name, decides how it is decoded.
QList<CacheFinding> verifyCacheTree(const QString& root)
{
    const std::pair<const char*, CachedKind> folders[] = {
        { "audio", CachedKind::recording },
        { "clicks", CachedKind::clickTrack },
        { "images", CachedKind::image },
    };
    QList<CacheFinding> findings;
    const QFileInfoList scores = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& score : scores) {
        for (const auto& [folder, kind] : folders) {
            // Not every folder under the root has to be a score with all three subfolders:
            // user_sessions lies there too, and whatever is missing is passed over.
            const QDir directory(score.filePath() + u'/' + QLatin1String(folder));
            if (!directory.exists())
                continue;
            for (const QFileInfo& entry : directory.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
                const QString path = entry.filePath();
                // For "a.mp3.verified" the nine characters of the suffix are cut off, giving
                // "a.mp3". While that file exists its record is skipped here, as it is read
                // together with the file below.
                if (path.endsWith(recordSuffix)) {
                    // A record already removed with its file was listed before the removal.
                    const QString file = path.chopped(recordSuffix.size());
                    if (QFileInfo::exists(path) && !QFileInfo::exists(file)) {
                        QFile::remove(path);
                        findings.append({ file, kind, QStringLiteral("orphan"), QStringLiteral("record without its file") });
                    }
                    continue;
                }
                CacheFinding finding { path, kind, {}, {} };
                const Result<QByteArray> bytes = readCached(path, kind);
                const std::optional<Record> record = readRecord(path);
                Result<void> verified = bytes ? verifyContent(kind, *bytes) : Result<void>(Error { bytes.error() });
                // Bytes that differ from the verified ones are damage the content check cannot
                // always see (a changed frame still decodes).
                if (verified && record && record->sha256 != sha256(*bytes))
                    verified = fail(QStringLiteral("changed since it was verified"));
                // Reached by a file that cannot be read, does not decode or has another hash than
                // its record. The hash counts even when size or time differ too, whereas
                // checkCachedFile would verify such a file anew and record it.
                if (!verified) {
                    removeCachedFile(path);
                    finding.outcome = QStringLiteral("removed");
                    finding.reason = verified.error();
                } else if (!record || !matchesRecord(*record, entry, kind)) {
                    // The same bytes with a new time (a copied cache) are recorded again.
                    const Result<void> recorded = writeVerificationRecord(path, kind);
                    // A reason beside this outcome means that the content passed but the record
                    // could not be written.
                    finding.outcome = QStringLiteral("recorded");
                    finding.reason = recorded ? QString() : recorded.error();
                } else {
                    finding.outcome = QStringLiteral("verified");
                }
                findings.append(finding);
            }
        }
    }
    return findings;
}

} // namespace quorvel
