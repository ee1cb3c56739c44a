#pragma once
// The section records of an analysed movement folder, as the authoring writes send them and
// as "sections.json" holds them, and their JSON text (the preview shows exactly what the file
// gets).
#include "models/result.h"
#include "models/section_info.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

inline constexpr char kMissingDataError[] = "Required data is missing";

// One record per section, sorted by name in plain character-code order ("B" before "a", "10"
// before "2"). Fails with "Required data is missing" without a folder or movement index, and
// with the parse error when the movement index is not a whole number.
Result<QList<Json>> createSectionsStructure(const std::optional<QString>& selectedFolderPath,
                                            const std::optional<QString>& movementIndex,
                                            const QList<SectionInfo>& sectionInfos);

// The records as a JSON list indented by two spaces.
QString sectionsJsonText(const QList<Json>& records);

// The path "sections.json" gets inside a movement folder.
QString sectionsJsonPath(const QString& folderPath);

// Writes the text to sections.json in the folder, replacing an earlier file in one step.
Result<void> writeSectionsJson(const QString& folderPath, const QString& text);

} // namespace quorvel
