#include "controllers/score_index.h"

#include "controllers/atomic_file.h"
#include "controllers/storage_log.h"
#include "models/json_writer.h"
#include "models/score.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace quorvel {

namespace {

constexpr int scoreIndexVersion = 1;
// An index holds a few hundred bytes per score; one this large is not ours.
constexpr qint64 maxScoreIndexBytes = 64 * 1024 * 1024;

QMutex& scoreIndexLock()
{
    static QMutex lock;
    return lock;
}

// What the index knows of one document: the size and time it had when it was read, and its
// library entry; no entry for a score document that the library cannot list (so that it is not
// read again at every start).
struct ScoreIndexEntry {
    qint64 size = -1;
    qint64 modified = -1;
    std::optional<Json> item;
};

using ScoreIndexEntries = QHash<QString, ScoreIndexEntry>;

qint64 documentModifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

QString scoreIndexPath(const QString& root)
{
    return root + u'/' + scoreIndexFileName;
}

// The index as stored, or nothing when it is missing or cannot be used (then it is rebuilt).
std::optional<ScoreIndexEntries> loadScoreIndex(const QString& root)
{
    const QString path = scoreIndexPath(root);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    const auto unusable = [&](const QString& why) {
        qCWarning(lcStorage).noquote() << "rebuilding the library index:" << why;
        return std::nullopt;
    };
    if (info.isSymLink() || !info.isFile() || info.size() > maxScoreIndexBytes)
        return unusable(QStringLiteral("it is not a regular file of at most 64 MB"));
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return unusable(bytes.error());
    // The index is this program's own cache, checked entry by entry against the documents:
    // a plain parse, whose failure only costs reading the documents again.
    const Json json = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!json.is_object() || json.value("version", 0) != scoreIndexVersion || !json.contains("scores")
        || !json["scores"].is_array())
        return unusable(QStringLiteral("it is not an index of this version"));
    ScoreIndexEntries entries;
    for (const Json& score : json["scores"]) {
        if (!score.is_object() || !score.value("file", Json()).is_string() || !score.value("size", Json()).is_number_integer()
            || !score.value("modified", Json()).is_number_integer())
            continue;
        ScoreIndexEntry entry { score["size"].get<qint64>(), score["modified"].get<qint64>(), std::nullopt };
        if (const auto item = score.find("item"); item != score.end() && item->is_object())
            entry.item = *item;
        entries.insert(QString::fromStdString(score["file"].get<std::string>()), std::move(entry));
    }
    return entries;
}

// Writes the entries in the order of `files`; a failure only costs a rebuild later.
void storeScoreIndex(const QString& root, const QStringList& files, const ScoreIndexEntries& entries)
{
    Json scores = Json::array();
    for (const QString& file : files) {
        const auto found = entries.constFind(file);
        if (found == entries.cend())
            continue;
        Json score = { { "file", file.toStdString() }, { "size", found->size }, { "modified", found->modified } };
        score["item"] = found->item ? *found->item : Json();
        scores.push_back(std::move(score));
    }
    const Json index = { { "version", scoreIndexVersion }, { "scores", std::move(scores) } };
    if (const Result<void> written = writeFileAtomically(scoreIndexPath(root), compactJson(index)); !written)
        qCWarning(lcStorage).noquote() << "the library index was not written:" << written.error();
}

QString scoreDocumentFileName(const QString& scoreId)
{
    return QStringLiteral("score_") + scoreId + QStringLiteral(".json");
}

// What reading one document gave: its entry and library item, or why it is not a cached score
// document.
struct ScoreDocumentRead {
    ScoreIndexEntry entry;
    std::optional<LibraryItem> item;
    QString unreadable;
};

ScoreDocumentRead readScoreIndexEntry(const QFileInfo& info)
{
    ScoreDocumentRead read { { info.size(), documentModifiedMs(info), std::nullopt }, std::nullopt, {} };
    const Result<QByteArray> bytes = readCachedScoreDocument(info.filePath());
    if (!bytes) {
        read.unreadable = bytes.error();
        return read;
    }
    const Result<Json> json = parseJsonText(*bytes);
    if (!json) {
        read.unreadable = json.error();
        return read;
    }
    Result<LibraryItem> item = LibraryItem::fromJson(*json);
    if (item) {
        if (scoreDocumentFileName(item->id) != info.fileName()) {
            read.unreadable = QStringLiteral("it holds score %1").arg(item->id);
            return read;
        }
        read.entry.item = item->toJson();
        read.item = std::move(item).value();
        return read;
    }
    // A score that opens but cannot stand in the library (the library asks more of it) stays
    // cached for opening; it is only not listed.
    const Result<InitScore> score = InitScore::fromJson(*json);
    if (!score)
        read.unreadable = score.error();
    else if (scoreDocumentFileName(score->id) != info.fileName())
        read.unreadable = QStringLiteral("it holds score %1").arg(score->id);
    else
        qCWarning(lcStorage).noquote() << "cached score" << score->id << "is not listed in the library:" << item.error();
    return read;
}

} // namespace

Result<QByteArray> readCachedScoreDocument(const QString& path)
{
    return readBoundedFile(path, FileKind::scoreDocument).result();
}

bool setAside(const QString& path, const QString& reason)
{
    // A file over its cap was set aside by the read already.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    return setFileAside(path, reason).ok();
}

QList<LibraryItem> scanLocalLibrary(const QString& root)
{
    QMutexLocker lock(&scoreIndexLock());
    const std::optional<ScoreIndexEntries> stored = loadScoreIndex(root);
    bool changed = !stored;
    ScoreIndexEntries entries;
    QStringList files;
    QList<LibraryItem> items;
    // System lists devices, pipes and dangling links too: named like documents, they are set
    // aside as well instead of lying there unread.
    const QFileInfoList listed = QDir(root).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : listed) {
        const QString name = info.fileName();
        if (!name.endsWith(QStringLiteral(".json")))
            continue;
        // The index's entry stands for the document while the document is the one it was made
        // from; otherwise the document is read.
        ScoreDocumentRead read;
        bool indexed = false;
        if (stored && !info.isSymLink() && info.isFile()) {
            const auto known = stored->constFind(name);
            if (known != stored->cend() && known->size == info.size() && known->modified == documentModifiedMs(info)) {
                read.entry = *known;
                if (!known->item) {
                    indexed = true;
                } else if (Result<LibraryItem> item = LibraryItem::fromJson(*known->item)) {
                    read.item = std::move(item).value();
                    indexed = true;
                }
            }
        }
        if (!indexed) {
            read = readScoreIndexEntry(info);
            changed = true;
            if (!read.unreadable.isEmpty()) {
                setAside(info.filePath(), read.unreadable);
                continue;
            }
        }
        if (read.item) {
            qCInfo(lcStorage).noquote() << "added local score to the library:" << read.item->id;
            items.append(std::move(*read.item));
        }
        files.append(name);
        entries.insert(name, std::move(read.entry));
    }
    if (stored && stored->size() != entries.size())
        changed = true; // documents deleted since
    if (changed)
        storeScoreIndex(root, files, entries);
    return items;
}

Result<void> writeScoreDocument(const QString& root, const QString& scoreId, const QByteArray& bytes,
                                const std::optional<LibraryItem>& entry)
{
    QMutexLocker lock(&scoreIndexLock());
    const QString name = scoreDocumentFileName(scoreId);
    const QString path = root + u'/' + name;
    if (const Result<void> written = writeFileAtomically(path, bytes); !written)
        return written;
    // The index keeps the order the documents were first seen in; a new one goes last.
    ScoreIndexEntries entries = loadScoreIndex(root).value_or(ScoreIndexEntries());
    QStringList files;
    for (const QFileInfo& info : QDir(root).entryInfoList({ QStringLiteral("*.json") }, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort))
        files.append(info.fileName());
    const QFileInfo info(path);
    entries.insert(name, ScoreIndexEntry { info.size(), documentModifiedMs(info), entry ? std::optional(entry->toJson()) : std::nullopt });
    storeScoreIndex(root, files, entries);
    return {};
}

} // namespace quorvel
