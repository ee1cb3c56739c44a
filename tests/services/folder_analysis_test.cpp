// Analysis of movement folders built on disk: the file-name grammar, tempo ranges and steps,
// page images, first-met order on screen and name order in the records, and a written
// sections.json that holds exactly the preview's text.
#include "services/folder_analysis.h"
#include "services/sections_structure.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// What the analysis should say of one section, apart from the movement index, which is checked
// against the folder's name.
struct ExpectedSection {
    const char* name;
    // In ascending order with duplicates kept: files for 70, 66 and 60 give 60, 66, 70.
    QList<int> tempos;
    int minTempo;
    int maxTempo;
    // The smallest gap above zero between neighbouring tempos: 60, 66, 70 has gaps 6 and 4, so 4;
    // 60, 60, 70 gives 10, as the doubled tempo does not count as a gap. A section with a single
    // tempo gets 5.
    int step;
    // A section without an image expects the text "null" here, so its path ends in "/PIC/null" and
    // is not empty.
    const char* image; // the file name after "/PIC/"
};

struct Case {
    const char* what;
    const char* folder;
    QStringList files; // relative to the movement folder
    // Counts the images that have a key, whether or not a section uses them. In the Sonata_3 case
    // page_B_1.png and my_page_B.png make 2; cover.png has no underscore, p_B.PNG has an
    // upper-case extension and the last one lies in a deeper folder.
    int imagesFound;
    // The order of the analysis result, which differs from the order of the records made from it.
    QList<ExpectedSection> firstMet;
    // Sorted by character code, so digits come before capitals and capitals before small letters:
    // "10", "2", "B", "Z", "a". "10" precedes "2" because text is compared, not numbers.
    QStringList recordOrder;
};

using test::makeFile;

TEST(FolderAnalysis, FoldersGiveTheirSections)
{
    // A recording's name is the score name, the index, the section and the tempo. With the folder
    // Concerto_No_1_2, the file Concerto_No_1_2_B_1_72 leaves "B_1" as section and 72 as tempo. An
    // image key is what follows the first underscore, in upper case: my_page_B gives "PAGE_B",
    // which matches no section, so B has no image there. Solo_5__90 has an empty part between its
    // underscores and so an empty section name.
    const Case cases[] = {
        { "the three-part score name with an image and a section without one", "Concerto_No_1_2",
          { "Concerto_No_1_2_A_60.mp3", "Concerto_No_1_2_A_64.mp3", "Concerto_No_1_2_B_1_72.mp3", "PIC/p_a.png" },
          1,
          { { "A", { 60, 64 }, 60, 64, 4, "p_a.png" }, { "B_1", { 72 }, 72, 72, 5, "null" } },
          { "A", "B_1" } },
        { "names with three parts, other extensions and upper-case .MP3 are passed over", "x_2",
          { "x_2_60.mp3", "x.MP3", "x_2_A_60.MP3", "x_2_A_70.mp3", "notes_2_A_80.txt", "x_2_A_90.mp3.bak" },
          0,
          { { "A", { 70 }, 70, 70, 5, "null" } },
          { "A" } },
        { "image keys: everything after the first underscore, in upper case", "Sonata_3",
          { "Sonata_3_B_1_60.mp3", "Sonata_3_B_60.mp3", "PIC/page_B_1.png", "PIC/my_page_B.png", "PIC/cover.png",
            "PIC/p_B.PNG", "PIC/deeper/p_B.png" },
          2,
          { { "B_1", { 60 }, 60, 60, 5, "page_B_1.png" }, { "B", { 60 }, 60, 60, 5, "null" } },
          { "B", "B_1" } },
        { "the smallest gap is the step, duplicates are kept, subfolders count", "Suite_1",
          { "Suite_1_A_60.mp3", "Suite_1_A_64.mp3", "Suite_1_A_68.mp3", "Suite_1_A_72.mp3", "Suite_1_B_70.mp3",
            "Suite_1_B_66.mp3", "Suite_1_B_60.mp3", "fast/Suite_1_C_60.mp3", "slow/Suite_1_C_60.mp3",
            "slow/Suite_1_C_70.mp3" },
          0,
          { { "A", { 60, 64, 68, 72 }, 60, 72, 4, "null" },
            { "B", { 60, 66, 70 }, 60, 70, 4, "null" },
            { "C", { 60, 60, 70 }, 60, 70, 10, "null" } },
          { "A", "B", "C" } },
        { "sections stay in first-met order; records go by character codes", "Etude_1",
          { "A_first/Etude_1_Z_60.mp3", "Etude_1_10_60.mp3", "Etude_1_2_60.mp3", "Etude_1_B_60.mp3",
            "Etude_1_a_60.mp3" },
          0,
          { { "Z", { 60 }, 60, 60, 5, "null" }, { "10", { 60 }, 60, 60, 5, "null" }, { "2", { 60 }, 60, 60, 5, "null" },
            { "B", { 60 }, 60, 60, 5, "null" }, { "a", { 60 }, 60, 60, 5, "null" } },
          { "10", "2", "B", "Z", "a" } },
        { "a later image with the same key replaces the earlier one; both count", "Duo_4",
          { "Duo_4_A_60.mp3", "PIC/a_A.png", "PIC/b_a.png" },
          2,
          { { "A", { 60 }, 60, 60, 5, "b_a.png" } },
          { "A" } },
        { "a name with just enough parts gives an empty key", "Solo_5", { "Solo_5_80.mp3", "Solo_5__90.mp3" }, 0,
          { { "", { 90 }, 90, 90, 5, "null" } },
          { "" } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString folder = root.filePath(QString::fromLatin1(c.folder));
        for (const QString& file : c.files)
            makeFile(folder + u'/' + file);

        // The analysis needs the parsed name to know how many leading parts of a file name belong
        // to the score.
        const MovementFolderName name = parseMovementFolderName(QString::fromLatin1(c.folder));
        const Result<FolderAnalysis> analysis = analyzeFolderStructure(folder, name);
        // Fatal, since the result is dereferenced from here on.
        ASSERT_TRUE(analysis.ok()) << analysis.error().toStdString();
        EXPECT_EQ(analysis->imagesFound, c.imagesFound);
        // Must hold before the loop, which reads both lists at the same positions.
        ASSERT_EQ(analysis->sectionInfos.size(), c.firstMet.size());
        for (qsizetype i = 0; i < c.firstMet.size(); ++i) {
            const ExpectedSection& expected = c.firstMet.at(i);
            const SectionInfo& info = analysis->sectionInfos.at(i);
            EXPECT_EQ(info.name, QString::fromLatin1(expected.name));
            // The index is still text at this stage; it becomes a number when the records are
            // made.
            EXPECT_EQ(info.movementIndex, name.movementIndex);
            EXPECT_EQ(info.tempos, expected.tempos) << expected.name;
            EXPECT_EQ(info.minTempo, expected.minTempo) << expected.name;
            EXPECT_EQ(info.maxTempo, expected.maxTempo) << expected.name;
            EXPECT_EQ(info.step, expected.step) << expected.name;
            EXPECT_EQ(info.sectionImage, folder + QStringLiteral("/PIC/") + QString::fromLatin1(expected.image));
        }

        // Takes the sections in first-met order and returns the records sorted by name, which the
        // next check compares.
        const Result<QList<Json>> records = createSectionsStructure(folder, name.movementIndex, analysis->sectionInfos);
        ASSERT_TRUE(records.ok()) << records.error().toStdString();
        QStringList order;
        for (const Json& record : *records)
            order << QString::fromStdString(record.at("name").get<std::string>());
        EXPECT_EQ(order, c.recordOrder);

        // "Generate JSON" writes exactly what "Preview JSON" shows.
        const QString preview = sectionsJsonText(*records);
        // The writer receives the finished text and the file is read back, so a changed encoding
        // or an added line break would show as a difference.
        ASSERT_TRUE(writeSectionsJson(folder, preview).ok());
        // The path is spelled out here, which pins the file's name and place inside the movement
        // folder.
        QFile written(folder + QStringLiteral("/sections.json"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(written.readAll()), preview);
    }
}

// Pins the text character by character: the order of the keys, the indentation by two spaces and
// the values that do not come from file names, such as 4 beats per bar.
TEST(FolderAnalysis, RecordOfTheConcertoCaseInFull)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Concerto_No_1_2"));
    makeFile(folder + QStringLiteral("/Concerto_No_1_2_A_60.mp3"));
    makeFile(folder + QStringLiteral("/Concerto_No_1_2_A_64.mp3"));
    makeFile(folder + QStringLiteral("/PIC/p_a.png"));
    const MovementFolderName name = parseMovementFolderName(QStringLiteral("Concerto_No_1_2"));
    // The split is at the last underscore, so the 1 stays in the score name and 2 is the index.
    EXPECT_EQ(name, (MovementFolderName { QStringLiteral("Concerto_No_1"), QStringLiteral("2") }));

    const Result<FolderAnalysis> analysis = analyzeFolderStructure(folder, name);
    ASSERT_TRUE(analysis.ok());
    // The text shown for a section: the range runs from the lowest to the highest tempo, and the
    // step is 64 - 60 = 4.
    EXPECT_EQ(analysis->sectionInfos.at(0).toString(),
              QStringLiteral("Section: A\nTempo Range: 60-64\nStep: 4\nMovement: 2"));
    const Result<QList<Json>> records = createSectionsStructure(folder, name.movementIndex, analysis->sectionInfos);
    ASSERT_TRUE(records.ok());
    // The path contains the temporary directory, so it has to be put together at run time. It goes
    // into the expected text as it is, which works as long as it holds no character that JSON
    // escapes.
    const std::string image = (folder + QStringLiteral("/PIC/p_a.png")).toStdString();
    // The index has turned from the text "2" into a bare number, and the default tempo is 60, the
    // low end of the range. There is no line break after the closing bracket.
    EXPECT_EQ(sectionsJsonText(*records).toStdString(),
              "[\n  {\n    \"name\": \"A\",\n    \"movementIndex\": 2,\n    \"tempoRangeFull\": [\n      60,\n      64\n    ],\n"
              "    \"step\": 4,\n    \"defaultTempo\": 60,\n    \"metronomeAvailable\": true,\n    \"autoContinue\": false,\n"
              "    \"beatsPerBar\": 4,\n    \"beatLength\": 4,\n    \"updateRequired\": false,\n    \"sectionImage\": \""
                  + image + "\"\n  }\n]");
}

// A recording that has enough parts to be looked at but cannot be read fails the whole analysis,
// in contrast to the names that are merely passed over.
TEST(FolderAnalysis, UnreadableNamesStopTheAnalysis)
{
    struct Failure {
        const char* folder;
        const char* file;
        const char* error;
    };
    // The folder Concerto_No_1_2 asks for six parts: three for the score, then index, section and
    // tempo. Concerto_2_A_60 has four, which would do for a folder such as x_2 but not here.
    // x_2_A_ ends in an underscore, so its tempo is the empty text.
    const Failure failures[] = {
        { "Concerto_No_1_2", "Concerto_No_1_2_A_6x.mp3", "Concerto_No_1_2_A_6x.mp3: the tempo \"6x\" is not a whole number" },
        { "Concerto_No_1_2", "Concerto_2_A_60.mp3", "Concerto_2_A_60.mp3: the name has fewer parts" },
        { "x_2", "x_2_A_.mp3", "x_2_A_.mp3: the tempo \"\" is not a whole number" },
    };
    for (const Failure& f : failures) {
        // A new directory for each failure, so the bad file is the one recording the analysis
        // meets.
        QTemporaryDir root;
        const QString folder = root.filePath(QString::fromLatin1(f.folder));
        makeFile(folder + QStringLiteral("/") + QString::fromLatin1(f.file));
        const Result<FolderAnalysis> analysis
            = analyzeFolderStructure(folder, parseMovementFolderName(QString::fromLatin1(f.folder)));
        ASSERT_FALSE(analysis.ok()) << f.file;
        // Compares just the beginning, which must name the file and the reason; more text may
        // follow.
        EXPECT_TRUE(analysis.error().startsWith(QString::fromLatin1(f.error))) << analysis.error().toStdString();
    }
}

TEST(FolderAnalysis, RecordsNeedAFolderAndAWholeMovementIndex)
{
    // A hand-made section is enough, because the calls below are refused for their folder or index
    // argument.
    const QList<SectionInfo> infos { SectionInfo::make(QStringLiteral("A"), QStringLiteral("II"), { 60 }, QString()) };
    // An absent folder is refused although the index is good, and the next call shows the reverse
    // with the same message.
    EXPECT_EQ(createSectionsStructure(std::nullopt, QStringLiteral("2"), infos).error(), "Required data is missing");
    EXPECT_EQ(createSectionsStructure(QStringLiteral("/f"), std::nullopt, infos).error(), "Required data is missing");
    // Here both values are present, so the index gets as far as being read as a number, and the
    // message quotes it.
    EXPECT_EQ(createSectionsStructure(QStringLiteral("/f"), QStringLiteral("II"), infos).error(),
              "Movement index \"II\" is not a whole number");
    // A folder name without "_" is all movement index.
    EXPECT_EQ(parseMovementFolderName(QStringLiteral("Adagio")), (MovementFolderName { QString(), QStringLiteral("Adagio") }));
}

} // namespace
} // namespace quorvel
