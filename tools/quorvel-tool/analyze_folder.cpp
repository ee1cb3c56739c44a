// analyze-folder DIR [--write]: reads a movement folder as the authoring screen does and prints
// its section records exactly as "Generate JSON" writes them; with --write it also writes them
// to DIR/sections.json. Exits 1, naming the file, when a recording's name cannot be read.
#include "commands.h"

#include "services/folder_analysis.h"
#include "services/sections_structure.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace quorvel::tool {

namespace {

constexpr char analyzeFolderUsage[] = "analyze-folder DIR [--write]";

} // namespace

// The folder path without a trailing separator, and the records its files give.
Result<QList<Json>> movementFolderRecords(const QString& dir, QString* folderPath)
{
    QString path = QFileInfo(dir).absoluteFilePath();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        return fail(QStringLiteral("no folder at ") + dir);
    if (folderPath)
        *folderPath = path;
    const MovementFolderName name = parseMovementFolderName(QFileInfo(path).fileName());
    const Result<FolderAnalysis> analysis = analyzeFolderStructure(path, name);
    if (!analysis)
        return fail(analysis.error());
    return createSectionsStructure(path, name.movementIndex, analysis->sectionInfos);
}

int analyzeFolder(const QStringList& args)
{
    QString dir;
    bool write = false;
    for (const QString& arg : args) {
        if (arg == u"--write")
            write = true;
        else if (dir.isEmpty() && !arg.startsWith(u"--"))
            dir = arg;
        else
            return usageError(analyzeFolderUsage, QStringLiteral("unexpected argument ") + arg);
    }
    if (dir.isEmpty())
        return usageError(analyzeFolderUsage, QStringLiteral("DIR is required"));

    QTextStream err(stderr);
    QString folder;
    const Result<QList<Json>> records = movementFolderRecords(dir, &folder);
    if (!records) {
        err << "analyze-folder: " << records.error() << "\n";
        return 1;
    }
    const QString text = sectionsJsonText(*records);
    QTextStream(stdout) << text << "\n";
    if (write) {
        const Result<void> written = writeSectionsJson(folder, text);
        if (!written) {
            err << "analyze-folder: cannot write " << sectionsJsonPath(folder) << ": " << written.error() << "\n";
            return 1;
        }
        err << "wrote " << sectionsJsonPath(folder) << "\n";
    }
    return 0;
}

} // namespace quorvel::tool
