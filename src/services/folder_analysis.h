#pragma once
// Reads a content maker's movement folder by its file names alone: the folder is named
// <score name>_<movement index>, every recording <score name>_<movement index>_<section key>_
// <tempo>.mp3 (anywhere below it), and every page image PIC/<prefix>_<section key>.png. From
// these it derives the sections with their tempos, tempo range and step, and their images.
// Nothing here reads what the files hold, and nothing is written.
#include "models/result.h"
#include "models/section_info.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct MovementFolderName {
    QString scoreName;       // everything before the last "_" (may hold "_"; empty without one)
    QString movementIndex;   // the text after the last "_" (the whole name without one)

    bool operator==(const MovementFolderName&) const = default;
};

MovementFolderName parseMovementFolderName(const QString& folderName);

// A whole number written in decimal digits only ("60", "02"); an error naming the text otherwise.
Result<int> parseWholeNumber(const QString& text);

// The upper-cased section key of a page image name "<prefix>_<key>.png"; nothing for a name
// that does not end in exactly ".png" or holds no "_".
std::optional<QString> imageKeyOf(const QString& fileName);

struct AudioFileName {
    QString sectionKey;
    int tempo = 0;

    bool operator==(const AudioFileName&) const = default;
};

// The section key and tempo of a recording's file name, given how many "_"-separated parts the
// score name has. Nothing for a file that does not count (not exactly ".mp3", or 3 parts or
// fewer); an error for a name with too few parts or a tempo that is not a whole number.
Result<std::optional<AudioFileName>> parseAudioFileName(const QString& fileName, qsizetype scoreNameParts);

// Page images found in <movement folder>/PIC: upper-cased key to file name (a later file with
// the same key replaces an earlier one), and how many images counted.
struct ImageMap {
    QHash<QString, QString> fileByKey;
    int imagesFound = 0;
};

// Lists PIC's own entries in name order. A folder without PIC gives an empty map; an error
// while listing is logged as "Error processing images folder: ..." and gives what was found.
ImageMap processImagesFolder(const QString& movementPath);

struct FolderAnalysis {
    int imagesFound = 0;
    // One entry per section key, in the order the keys were first met.
    QList<SectionInfo> sectionInfos;
};

// Analyses the folder at `path`, whose name gave `folder`. Recordings are visited depth first
// in name order (hidden entries skipped), so the first-met order is the same on every system.
// Fails, with the error logged, on the first recording whose name cannot be read.
Result<FolderAnalysis> analyzeFolderStructure(const QString& path, const MovementFolderName& folder);

} // namespace quorvel
