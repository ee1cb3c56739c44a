// quorvel-tool analyze-folder prints the records exactly as "Generate JSON" writes them, writes
// the same text with --write, and stops with the reason (exit 1, nothing written) on a folder
// whose recordings cannot be read. The test target depends on the tool.
#include "services/folder_analysis.h"
#include "services/sections_structure.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The build directory is a macro holding a string literal, joined to the rest of the path at
// compile time.
const QString tool = QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool");

using test::makeFile;

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Returns both streams untrimmed, because the tests check the line break that ends the printed
// records.
ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(tool, QStringList { QStringLiteral("analyze-folder") } + arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
             QString::fromUtf8(process.readAllStandardError()) };
}

TEST(AnalyzeFolderTool, PrintsAndWritesTheRecordsOfGenerateJson)
{
    // Stops early with the path in the message when the tool is absent; otherwise the comparisons
    // below would fail without showing why.
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "quorvel-tool is not built at " << tool.toStdString();
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Concerto_No_1_2"));
    // Mixes a subfolder, a section name with an underscore (B_1), two tempos for A and an image
    // keyed in lower case. x_2_60.mp3 has just three parts and is passed over, not reported as an
    // error.
    for (const char* file : { "b/Concerto_No_1_2_B_1_72.mp3", "Concerto_No_1_2_A_64.mp3", "Concerto_No_1_2_A_60.mp3",
                              "PIC/p_a.png", "x_2_60.mp3" })
        makeFile(folder + u'/' + QLatin1String(file));

    // The expected text is built in this process with the library's own functions, so the test
    // pins the agreement of tool and library. The exact layout of the text is pinned by the folder
    // analysis tests.
    const MovementFolderName name = parseMovementFolderName(QStringLiteral("Concerto_No_1_2"));
    const Result<FolderAnalysis> analysis = analyzeFolderStructure(folder, name);
    ASSERT_TRUE(analysis.ok());
    const Result<QList<Json>> records = createSectionsStructure(folder, name.movementIndex, analysis->sectionInfos);
    ASSERT_TRUE(records.ok());
    const QString expected = sectionsJsonText(*records);

    // A trailing separator names the same folder.
    const ToolRun printed = runTool({ folder + u'/' });
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // The line break belongs to the printed output; the file written below must match without it.
    EXPECT_EQ(printed.out, expected + u'\n');
    // Has to come before the run with --write, which creates this very file.
    EXPECT_FALSE(QFile::exists(sectionsJsonPath(folder)));

    // The option stands before the folder here and after it in the failure cases, so both orders
    // are covered.
    const ToolRun written = runTool({ QStringLiteral("--write"), folder });
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(written.out, expected + u'\n');
    QFile file(sectionsJsonPath(folder));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
}

TEST(AnalyzeFolderTool, FailuresExitWithTheirReason)
{
    QTemporaryDir root;
    // One readable name beside one bad one: the single tempo "fast" must stop the whole run
    // instead of giving a section from the good file.
    const QString badTempo = root.filePath(QStringLiteral("Sonata_2"));
    makeFile(badTempo + QStringLiteral("/Sonata_2_A_60.mp3"));
    makeFile(badTempo + QStringLiteral("/Sonata_2_A_fast.mp3"));
    // The recording's tempo is fine here; the folder's index part "II" is what cannot become a
    // number.
    const QString badIndex = root.filePath(QStringLiteral("Sonata_II"));
    makeFile(badIndex + QStringLiteral("/Sonata_II_A_60.mp3"));

    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        QString inError;
    };
    // Failures in reading the folder exit with 1, faulty command lines with 2. The text looked for
    // is the offending part itself, so the message has to name it.
    const Case cases[] = {
        { "a tempo that is not a whole number", { badTempo, QStringLiteral("--write") }, 1, QStringLiteral("fast") },
        { "a movement index that is not a whole number", { badIndex, QStringLiteral("--write") }, 1, QStringLiteral("II") },
        { "no folder there", { root.filePath(QStringLiteral("nowhere_1")) }, 1, QStringLiteral("nowhere_1") },
        { "no folder given", {}, 2, QStringLiteral("usage") },
        { "an unknown option", { badTempo, QStringLiteral("--force") }, 2, QStringLiteral("--force") },
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_TRUE(run.err.contains(c.inError)) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.what;
    }
    // Both folders were run with --write, so this shows that the failure comes before any file is
    // made.
    EXPECT_FALSE(QFile::exists(sectionsJsonPath(badTempo)));
    EXPECT_FALSE(QFile::exists(sectionsJsonPath(badIndex)));
}

} // namespace
} // namespace quorvel
