/*
 * Writes a shortened demo catalogue to a temporary folder and checks the files found there against
 * the plan. The fixture writes it once for its whole suite and keeps the folder and the summary in
 * static members, which the tests only read, so their order does not matter. The tests call
 * reducedCatalogue() again to work out the expected paths and lengths, so it has to give the same
 * plan on each call. Audio is decoded again to check its length and level, and a second catalogue
 * is written to compare bytes. The installer test stands apart and needs no fixture.
 */
#include "catalogue_paths.h"
#include "catalogue_writer.h"
#include "installer_placeholder.h"
#include "mp3_decode.h"
#include "score_documents.h"
#include "synth.h"

#include "platform/app_info.h"
#include "platform/installer_package.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::demo {
namespace {

// The demo catalogue cut down to two tempos per section (one of them with layers) and two bars,
// so that a whole catalogue is written in a moment.
std::vector<ScorePlan> reducedCatalogue()
{
    auto scores = demoCatalogue();
    for (auto& score : scores) {
        for (auto& movement : score.movements) {
            for (auto& section : movement.sections) {
                // Keeps the last two chords, which also shortens beats() and with it the
                // recordings and click tracks.
                section.chords = section.chords.mid(section.chords.size() - 2);
                // The range ends one step above the default, so a default of 60 with a step of 6
                // gives just 60 and 66.
                section.full = { section.defaultTempo, section.defaultTempo + section.full.step, section.full.step };
                // Low and high are both the default tempo, leaving one tempo with layers. Sections
                // without layers stay without them.
                if (section.layerTempos)
                    section.layerTempos = TempoSpan { section.defaultTempo, section.defaultTempo, 1 };
            }
        }
    }
    return scores;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison or parse in the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Json readJson(const QString& path)
{
    // With exceptions turned off, bad input gives a discarded value that is neither object nor
    // array. Callers therefore test the type before they look inside.
    return Json::parse(readFile(path).toStdString(), nullptr, false);
}

class CatalogueWriter : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, because encoding the recordings again for each
    // test would be slow.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        auto result = writeCatalogue(reducedCatalogue(), dir->path(), {});
        // FAIL returns from this function, so the std::get below is reached only when the result
        // holds a summary.
        if (auto* error = std::get_if<WriteError>(&result))
            FAIL() << error->message.toStdString();
        summary = std::get<CatalogueSummary>(result);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QString path(const QString& relative) { return dir->path() + "/" + relative; }

    // A pointer lets the suite hooks decide when the folder goes: deleting the QTemporaryDir
    // removes it from the disk.
    static inline QTemporaryDir* dir = nullptr;
    static inline CatalogueSummary summary;
};

TEST_F(CatalogueWriter, WritesEveryFileTheDocumentsPointTo)
{
    for (const ScorePlan& score : reducedCatalogue()) {
        const Json doc = readJson(path("documents/" + score.id + ".json"));
        ASSERT_TRUE(doc.is_object()) << score.id.toStdString();
        EXPECT_EQ(doc["_type"], "score");
        EXPECT_EQ(doc["slug"]["current"], score.slug.toStdString());
        for (const MovementPlan& movement : score.movements) {
            for (const SectionPlan& section : movement.sections) {
                SCOPED_TRACE((score.slug + "/" + section.name).toStdString());
                for (int tempo : section.full.tempos())
                    EXPECT_TRUE(QFile::exists(path("storage/" + recordingPath(score, movement, section, tempo))));
                if (section.layerTempos) {
                    // Stems are expected only at the tempos with layers, one for each of the four
                    // codes.
                    for (int tempo : section.layerTempos->tempos()) {
                        for (const char* code : { "w", "b", "p", "s" })
                            EXPECT_TRUE(QFile::exists(path("storage/" + stemPath(score, movement, section, tempo, code))));
                    }
                }
                const Json clicks = readJson(path("storage/" + clickTrackPath(score, movement, section)));
                ASSERT_TRUE(clicks.is_array());
                // One click for each beat of the section, whatever tempos it is recorded at.
                EXPECT_EQ(clicks.size(), static_cast<size_t>(section.beats()));
            }
        }
        // Every image reference names an image the CDN folder holds, under the CDN's name for it.
        for (const Json& movement : doc["movements"]) {
            for (const Json& section : movement["sections"]) {
                // The reference is turned into a file name by dropping "image-" in front and
                // "-png" behind: "image-abc-10x20-png" becomes "abc-10x20.png". The prefix and
                // suffix are asserted first because the cutting goes by length alone.
                QString ref = QString::fromStdString(section["sectionImage"]["asset"]["_ref"].get<std::string>());
                ASSERT_TRUE(ref.startsWith("image-") && ref.endsWith("-png")) << ref.toStdString();
                const QString cdn = ref.mid(6).chopped(4) + ".png";
                const QByteArray png = readFile(path("images/" + cdn));
                EXPECT_TRUE(png.startsWith("\x89PNG")) << cdn.toStdString();
                // The image also has a document of its own, named by the full reference and not by
                // the file name.
                EXPECT_TRUE(QFile::exists(path("documents/" + ref + ".json")));
            }
        }
    }
}

TEST_F(CatalogueWriter, WritesADraftOfEachScoreAndTheVersionRecord)
{
    for (const ScorePlan& score : reducedCatalogue()) {
        const Json published = readJson(path("documents/" + score.id + ".json"));
        const Json draft = readJson(path("documents/drafts." + score.id + ".json"));
        ASSERT_TRUE(draft.is_object());
        EXPECT_EQ(draft["_id"], "drafts." + score.id.toStdString());
        // Draft and published score carry the same music, yet their revisions must differ so that
        // one cannot be taken for the other.
        EXPECT_EQ(draft["movements"], published["movements"]);
        EXPECT_NE(draft["_rev"], published["_rev"]);
    }
    int versions = 0;
    QDirIterator it(path("documents"), { "*.json" }, QDir::Files);
    while (it.hasNext()) {
        const Json doc = readJson(it.next());
        ASSERT_TRUE(doc.is_object()) << it.filePath().toStdString();
        // These four members are required of each document in the folder, drafts and images
        // included, and not just of scores.
        for (const char* key : { "_id", "_type", "_rev", "_updatedAt" })
            EXPECT_TRUE(doc.contains(key)) << it.filePath().toStdString() << " lacks " << key;
        if (doc["_type"] == "app_version") {
            ++versions;
            EXPECT_EQ(doc["build"], QUORVEL_DEMO_VERSION);
            EXPECT_TRUE(doc["date"].is_string());
        }
    }
    EXPECT_EQ(versions, 1);
    // The installer of that version lies where the program asks for it.
    EXPECT_EQ(readFile(path("storage/" + installerPath(QUORVEL_DEMO_VERSION))), installerPlaceholder(QUORVEL_DEMO_VERSION));
}

TEST(PublishedVersion, InstallerOfThePublishedVersion)
{
#ifdef Q_OS_MACOS
    EXPECT_EQ(installerPath("2.0.0"), "app_release/Quorvel_v2.0.0.dmg");
#else
    EXPECT_EQ(installerPath("2.0.0"), "app_release/Quorvel_v2.0.0.deb");
#endif
    // A whole package of this platform's kind, as the program checks a downloaded installer.
    const QByteArray installer = installerPlaceholder("2.0.0");
    // The placeholder has to be larger than 4 MiB, or 4194304 bytes, however short its readable
    // text is.
    EXPECT_GT(installer.size(), 4 * 1024 * 1024);
    EXPECT_EQ(installerDefect(installer, installerExtension()), std::nullopt);
    EXPECT_TRUE(installer.contains("Quorvel demo installer placeholder, version 2.0.0\n"));
    // The same version gives the same bytes, while another version changes the content itself,
    // seen here in the thousand bytes from offset 100.
    EXPECT_EQ(installer, installerPlaceholder("2.0.0"));
    EXPECT_NE(installer.mid(100, 1000), installerPlaceholder("2.0.1").mid(100, 1000));
    // The version becomes part of a file name, so empty text, separators and dot names are
    // refused.
    for (const char* refused : { "", "../x", "2.0/1", ".." })
        EXPECT_FALSE(isPublishableVersion(refused)) << refused;
    QTemporaryDir dir;
    WriteOptions options;
    options.version = "../evil";
    // The catalogue is empty, so the error cannot come from a score: the version alone stops the
    // write.
    EXPECT_TRUE(std::holds_alternative<WriteError>(writeCatalogue({}, dir.path(), options)));
}

TEST_F(CatalogueWriter, DefaultTempoRecordingsLastExactlyTheirDefaultSectionLength)
{
    for (const ScorePlan& score : reducedCatalogue()) {
        const Json doc = readJson(path("documents/" + score.id + ".json"));
        for (size_t m = 0; m < score.movements.size(); ++m) {
            const MovementPlan& movement = score.movements[m];
            for (size_t s = 0; s < movement.sections.size(); ++s) {
                const SectionPlan& section = movement.sections[s];
                // The document is indexed with the plan's own positions, so movements and sections
                // must be stored in plan order.
                const Json& stored = doc["movements"][m]["sections"][s];
                const auto decoded = test::decodeMp3(
                    readFile(path("storage/" + recordingPath(score, movement, section, section.defaultTempo))));
                ASSERT_TRUE(decoded.has_value());
                // Sample counts are compared without tolerance: a stored length of 8.5 seconds
                // needs exactly 8.5 times kSampleRate samples. Encoder padding left in the decoded
                // sound would fail here.
                EXPECT_EQ(static_cast<double>(decoded->size()),
                          stored["defaultSectionLength"].get<double>() * kSampleRate)
                    << section.name.toStdString();
            }
        }
    }
}

TEST_F(CatalogueWriter, RecordingsPeakAtOrBelowMinusSixDbfs)
{
    // The program's default volume plays a recording at twice its level: at or below -6 dBFS
    // it still stays below full scale, so the engine's limiter never has to act on the demo.
    const int limit = static_cast<int>(32767.0 * std::pow(10.0, -6.0 / 20.0));
    int files = 0;
    int loudest = 0;
    QDirIterator it(path("storage"), { "*.mp3" }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const auto decoded = test::decodeMp3(readFile(file));
        ASSERT_TRUE(decoded.has_value()) << file.toStdString();
        int peak = 0;
        // The peak is taken in int because the magnitude of -32768 does not fit in an int16_t.
        for (const int16_t sample : *decoded)
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        EXPECT_LE(peak, limit) << file.toStdString();
        loudest = std::max(loudest, peak);
        ++files;
    }
    // Without this, a folder holding no recordings would pass the loop above unnoticed.
    EXPECT_GT(files, 0);
    // Mastered to the mark, not far below it.
    EXPECT_GT(loudest, limit * 3 / 4);
}

TEST_F(CatalogueWriter, TheSamePlanGivesTheSameBytes)
{
    QTemporaryDir again;
    ASSERT_TRUE(std::holds_alternative<CatalogueSummary>(writeCatalogue(reducedCatalogue(), again.path(), {})));
    int files = 0;
    QDirIterator it(dir->path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The relative part keeps its leading slash, so it can be appended directly to the second
        // folder.
        const QString relative = file.mid(dir->path().size());
        // A file missing from the second folder reads as empty and so differs from any file that
        // has content.
        EXPECT_EQ(readFile(file), readFile(again.path() + relative)) << relative.toStdString();
        ++files;
    }
    // Documents, images and click tracks come on top of the audio files, so the walk must find
    // more than those alone.
    EXPECT_GT(files, summary.recordings + summary.stems);
}

} // namespace
} // namespace quorvel::demo
