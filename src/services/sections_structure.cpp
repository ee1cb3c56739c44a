/*
 * Builds the section records of a movement folder, turns them into text and stores that text. The
 * steps are separate calls: createSectionsStructure gives sorted records, sectionsJsonText renders
 * them, and writeSectionsJson saves the string it is handed without looking into it.
 */
#include "services/sections_structure.h"

#include "services/folder_analysis.h"

#include <QSaveFile>

#include <algorithm>

namespace quorvel {

Result<QList<Json>> createSectionsStructure(const std::optional<QString>& selectedFolderPath,
                                            const std::optional<QString>& movementIndex,
                                            const QList<SectionInfo>& sectionInfos)
{
    if (!selectedFolderPath || !movementIndex)
        return fail(QString::fromLatin1(kMissingDataError));
    QList<Json> records;
    records.reserve(sectionInfos.size());
    for (const SectionInfo& info : sectionInfos) {
        // The number comes from each section's own text, and one that does not parse discards the
        // records built so far. An empty sectionInfos succeeds with an empty list.
        const Result<int> index = parseWholeNumber(info.movementIndex);
        if (!index)
            return fail(QStringLiteral("Movement index %1").arg(index.error()));
        records.append(sectionRecord(info, *index));
    }
    // The sort is stable, so sections with equal names keep their input order. The comparison
    // relies on every record holding a string under "name".
    std::stable_sort(records.begin(), records.end(), [](const Json& a, const Json& b) {
        // QString compares UTF-16 code units, the plain text order the records are kept in.
        return QString::fromStdString(a.at("name").get<std::string>())
            < QString::fromStdString(b.at("name").get<std::string>());
    });
    return records;
}

QString sectionsJsonText(const QList<Json>& records)
{
    // Starting from an explicit array makes an empty list render as [] and not as null.
    Json list = Json::array();
    for (const Json& record : records)
        list.push_back(record);
    return QString::fromStdString(list.dump(2));
}

QString sectionsJsonPath(const QString& folderPath)
{
    return folderPath + QStringLiteral("/sections.json");
}

Result<void> writeSectionsJson(const QString& folderPath, const QString& text)
{
    // QSaveFile writes to a temporary file, so an earlier sections.json stays untouched until
    // commit succeeds.
    QSaveFile file(sectionsJsonPath(folderPath));
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        // The message is copied before cancelWriting, so that abandoning the file cannot change
        // what is reported.
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(error);
    }
    if (!file.commit())
        return fail(file.errorString());
    return {};
}

} // namespace quorvel
