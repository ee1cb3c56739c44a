/*
 * Derives a movement's sections from the names of the files in its folder. analyzeFolderStructure
 * first maps the images by key, then walks the whole folder tree, groups the tempos found in audio
 * names under their section key, and last joins each key with its image. The movement folder's own
 * name matters too: the number of parts in its score name tells where the section key starts in an
 * audio name. One malformed audio name fails the whole analysis, while a missing or unreadable
 * images folder only leaves the sections without images.
 */
#include "services/folder_analysis.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <limits>

namespace quorvel {

Q_LOGGING_CATEGORY(lcAuthoring, "quorvel.authoring")

namespace {

const QString audioExtension = QStringLiteral(".mp3");
const QString imageExtension = QStringLiteral(".png");
// analyzeFolderStructure spells this name out again when it builds image paths, so the two must
// change together.
const QString imagesFolder = QStringLiteral("PIC");

// Entries of one folder in plain name order, without "." and "..", hidden entries and links to
// folders (a link could lead the walk in a circle).
QFileInfoList sortedEntries(const QString& path, QDir::Filters filters)
{
    return QDir(path).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below `path`, depth first, each folder's entries in name order.
void collectFiles(const QString& path, QFileInfoList& files)
{
    for (const QFileInfo& entry : sortedEntries(path, QDir::Files | QDir::Dirs)) {
        if (entry.isDir()) {
            // isDir follows links, so a linked folder gets this far and is dropped here; a link to
            // a file is kept.
            if (!entry.isSymLink())
                collectFiles(entry.filePath(), files);
        } else {
            files.append(entry);
        }
    }
}

} // namespace

// Splits at the last underscore, so the score name may hold underscores itself: "Sonata_No_2"
// gives "Sonata_No" and "2". Without an underscore the whole name is the movement index.
MovementFolderName parseMovementFolderName(const QString& folderName)
{
    const qsizetype last = folderName.lastIndexOf(u'_');
    if (last < 0)
        return { QString(), folderName };
    return { folderName.left(last), folderName.mid(last + 1) };
}

// Accepts the digits 0 to 9 only, with no sign or spaces; leading zeros are fine, so "060" gives
// 60.
Result<int> parseWholeNumber(const QString& text)
{
    if (text.isEmpty())
        return fail(QStringLiteral("\"\" is not a whole number"));
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return fail(QStringLiteral("\"%1\" is not a whole number").arg(text));
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is:
        // 2147483647 passes and 2147483648 fails.
        if (value > std::numeric_limits<int>::max())
            return fail(QStringLiteral("\"%1\" is too large").arg(text));
    }
    return int(value);
}

// The key is what follows the first underscore, in upper case to match the lookup in
// analyzeFolderStructure: "img_a_b.png" gives "A_B". The extension is compared case-sensitively,
// so ".PNG" is passed over.
std::optional<QString> imageKeyOf(const QString& fileName)
{
    if (!fileName.endsWith(imageExtension))
        return std::nullopt;
    const qsizetype underscore = fileName.indexOf(u'_');
    if (underscore < 0)
        return std::nullopt;
    const QString withoutExtension = fileName.left(fileName.size() - imageExtension.size());
    // A name like "a_.png" still counts: its key is empty.
    return withoutExtension.mid(underscore + 1).toUpper();
}

// An empty optional means the file is not a section recording and is skipped; a failure means it
// looks like one but cannot be read as one.
Result<std::optional<AudioFileName>> parseAudioFileName(const QString& fileName, qsizetype scoreNameParts)
{
    if (!fileName.endsWith(audioExtension))
        return std::optional<AudioFileName>();
    const QStringList parts = fileName.split(u'_');
    if (parts.size() <= 3)
        return std::optional<AudioFileName>();
    // Score name parts, then the movement index, then at least the tempo.
    if (parts.size() < scoreNameParts + 2)
        return fail(QStringLiteral("%1: the name has fewer parts than <score name>_<movement>_<section>_<tempo>.mp3")
                        .arg(fileName));
    QString tempoText = parts.last();
    tempoText.chop(audioExtension.size());
    const Result<int> tempo = parseWholeNumber(tempoText);
    if (!tempo)
        return fail(QStringLiteral("%1: the tempo %2").arg(fileName, tempo.error()));
    // With a two-part score name, "Sonata_No_2_A_60.mp3" has five parts: the key starts at part 3
    // and takes 5 - 2 - 2 = 1 part, giving "A" with tempo 60. "Sonata_No_2_60.mp3" leaves no
    // parts, so its key is empty.
    const QStringList keyParts = parts.mid(scoreNameParts + 1, parts.size() - scoreNameParts - 2);
    return std::optional<AudioFileName>(AudioFileName { keyParts.join(u'_'), *tempo });
}

ImageMap processImagesFolder(const QString& movementPath)
{
    ImageMap map;
    const QDir folder(movementPath + u'/' + imagesFolder);
    // A movement without images is normal and passes silently; a folder that cannot be read is
    // logged.
    if (!folder.exists())
        return map;
    if (!folder.isReadable()) {
        qCWarning(lcAuthoring).noquote() << "Error processing images folder: cannot read" << folder.path();
        return map;
    }
    for (const QFileInfo& entry : sortedEntries(folder.path(), QDir::Files)) {
        if (const std::optional<QString> key = imageKeyOf(entry.fileName())) {
            // When two names share a key, the later one in name order replaces the earlier, yet
            // both are counted.
            map.fileByKey.insert(*key, entry.fileName());
            ++map.imagesFound;
        }
    }
    return map;
}

Result<FolderAnalysis> analyzeFolderStructure(const QString& path, const MovementFolderName& folder)
{
    FolderAnalysis analysis;
    const ImageMap images = processImagesFolder(path);
    analysis.imagesFound = images.imagesFound;

    // An empty score name still counts as one part, as splitting it gives one.
    const qsizetype scoreNameParts = folder.scoreName.split(u'_').size();
    // The hash has no order of its own, so this list keeps the keys as first met in the walk.
    QStringList keysInOrder;
    QHash<QString, QList<int>> temposByKey;
    QFileInfoList files;
    collectFiles(path, files);
    for (const QFileInfo& file : std::as_const(files)) {
        const Result<std::optional<AudioFileName>> name = parseAudioFileName(file.fileName(), scoreNameParts);
        if (!name) {
            qCWarning(lcAuthoring).noquote() << "Error analysing folder:" << name.error();
            return fail(name.error());
        }
        if (!name->has_value())
            continue;
        const AudioFileName& audio = **name;
        // Must come before the append below, which creates the entry. Keys differing only in case
        // stay separate sections here, though they share one image.
        if (!temposByKey.contains(audio.sectionKey))
            keysInOrder.append(audio.sectionKey);
        temposByKey[audio.sectionKey].append(audio.tempo);
    }

    for (const QString& key : std::as_const(keysInOrder)) {
        // A section without an image gets a path ending in "/PIC/null", not an empty one.
        const QString image = images.fileByKey.value(key.toUpper(), QStringLiteral("null"));
        analysis.sectionInfos.append(SectionInfo::make(key, folder.movementIndex, temposByKey.value(key),
                                                       path + QStringLiteral("/PIC/") + image));
        qCDebug(lcAuthoring).noquote() << analysis.sectionInfos.last().toString();
    }
    return analysis;
}

} // namespace quorvel
