// Set-up of delivered scores: tempo lists, file tempos with a multiplier, running numbers and
// the refusal of sections that cannot give a tempo list.
#include "services/score_setup.h"
#include "services/setup_report.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Feeds delivered scores to setupScore and checks the tempo lists, file addresses, running numbers
// and refusals that come out. The section helper makes the JSON of one section, and score wraps
// lists of them into a document and reads it with InitScore::fromJson, so set-up starts from what
// the reader yields. Tests of bad values change the parsed struct afterwards, which puts the
// checks of setupScore itself to the test. The last test reads fixture files and follows them
// through to the printed report.
const RemoteAddresses addresses(QStringLiteral("B/"), QStringLiteral("C/"));

// The key serves as both name and _key. Entries in fields replace the defaults or add to them, so
// a test states only what differs from a range of 60 to 70 in steps of 5.
Json section(const char* key, Json fields)
{
    Json json = { { "name", key }, { "movementIndex", 1 }, { "_key", key },
                  { "tempoRangeFull", { 60, 70 } }, { "step", 5 }, { "defaultTempo", 60 } };
    for (auto& [name, value] : fields.items())
        json[name] = value;
    return json;
}

// The outer list holds movements and the inner ones their sections. Movements are numbered from 1
// with keys m1, m2 and so on, and refer to the document's own id, which set-up requires for a
// movement to be kept.
InitScore score(const std::vector<std::vector<Json>>& movements)
{
    Json doc = { { "_id", "id1" }, { "_rev", "r1" }, { "_updatedAt", "2026-11-20T10:00:00Z" },
                 { "shortTitle", "T" }, { "composer", "X" }, { "pathName", "P" }, { "slug", "s" } };
    doc["movements"] = Json::array();
    int index = 1;
    for (const auto& sections : movements) {
        Json movement = { { "score", { { "_ref", "id1" } } }, { "index", index }, { "_key", "m" + std::to_string(index) },
                          { "title", "M" } };
        movement["sections"] = sections;
        doc["movements"].push_back(movement);
        ++index;
    }
    const Result<InitScore> parsed = InitScore::fromJson(doc);
    // An ASSERT cannot be used in a function that returns a value. On a failed read the test is
    // marked as failed and goes on with an empty score.
    EXPECT_TRUE(parsed.ok()) << parsed.error().toStdString();
    return parsed.ok() ? parsed.value() : InitScore();
}

TEST(ScoreSetup, SectionCases)
{
    struct Case {
        const char* name;
        Json fields;
        QList<int> tempoRange;
        QList<int> fileTempos;
        int clickTempo;
        QList<int> layerTempos;
    };
    // The upper bound is included only if a step lands on it: from 60 in steps of 4, 72 is
    // reached, but with a bound of 70 the list ends at 68. A multiplier of 2 leaves the range at
    // 30, 35, 40 and doubles the file tempos to 60, 70, 80 and the click tempo from 40 to 80.
    // Layer tempos need a layerStep as well as a range.
    const Case cases[] = {
        { "bound reached", { { "tempoRangeFull", { 60, 72 } }, { "step", 4 } }, { 60, 64, 68, 72 }, { 60, 64, 68, 72 }, 60, {} },
        { "bound missed", { { "tempoRangeFull", { 60, 70 } }, { "step", 4 } }, { 60, 64, 68 }, { 60, 64, 68 }, 60, {} },
        { "multiplier",
          { { "tempoRangeFull", { 30, 40 } }, { "defaultTempo", 40 }, { "tempoMultiplier", 2 } },
          { 30, 35, 40 }, { 60, 70, 80 }, 80, {} },
        { "layers without step", { { "tempoRangeLayers", { 60, 70 } } }, { 60, 65, 70 }, { 60, 65, 70 }, 60, {} },
        { "layers", { { "tempoRangeLayers", { 60, 70 } }, { "layerStep", 10 } }, { 60, 65, 70 }, { 60, 65, 70 }, 60, { 60, 70 } },
    };
    for (const Case& c : cases) {
        const Result<Score> set = setupScore(score({ { section("S", c.fields) } }), addresses);
        ASSERT_TRUE(set.ok()) << c.name << ": " << set.error().toStdString();
        const Section& s = set->setupMovements.at(0).setupSections.at(0);
        EXPECT_EQ(s.tempoRange, c.tempoRange) << c.name;
        QStringList files;
        for (const int tempo : c.fileTempos)
            files.append(QStringLiteral("B/s/1/S/P_1_S_%1.mp3").arg(tempo));
        EXPECT_EQ(s.fileList, files) << c.name;
        EXPECT_EQ(s.clickDataUrl, QStringLiteral("B/s/1/CLICKDATA/P_1_S_%1.json").arg(c.clickTempo)) << c.name;
        // A missing list and an empty one look the same here, so {} in a case means no layers.
        EXPECT_EQ(s.tempoRangeLayers.value_or(QList<int>()), c.layerTempos) << c.name;
        EXPECT_FALSE(s.userTempo.has_value()) << c.name;
        EXPECT_EQ(s.sectionVolume, 1.0);
        EXPECT_FALSE(s.skipped || s.looped);
    }
}

TEST(ScoreSetup, RunningNumbersAndMovementValues)
{
    // The section's own movement number names its files; the movement's index is what the
    // set-up section carries.
    Json odd = section("C1", { { "movementIndex", 7 } });
    const Result<Score> set = setupScore(score({ { section("A1", {}), section("A2", {}) }, { section("B1", {}) }, { odd } }),
                                         addresses);
    ASSERT_TRUE(set.ok());
    ASSERT_EQ(set->setupMovements.size(), 3);
    // Set-up results are in setupMovements and setupSections, and the plain lists stay empty. Code
    // that reads movements or sections after set-up would find nothing.
    EXPECT_TRUE(set->movements.isEmpty());
    QList<int> numbers;
    for (const Movement& movement : set->setupMovements) {
        EXPECT_TRUE(movement.sections.isEmpty());
        for (const Section& s : movement.setupSections) {
            numbers.append(s.sectionIndex);
            EXPECT_EQ(s.scoreId, "id1");
            EXPECT_EQ(s.movementKey, movement.key);
        }
    }
    // The numbering runs on through the whole score and does not restart with a movement.
    EXPECT_EQ(numbers, QList<int>({ 0, 1, 2, 3 }));
    const Section& third = set->setupMovements.at(2).setupSections.at(0);
    // The two numbers differ on purpose: the third movement gives 3, while the files keep the 7
    // from the delivered section.
    EXPECT_EQ(third.movementIndex, 3);
    EXPECT_EQ(third.fileList.first(), "B/s/7/C1/P_7_C1_60.mp3");
}

TEST(ScoreSetup, UnusableStepIsRefused)
{
    InitScore delivered = score({ { section("A", {}) } });
    // A step of 0 would never get from 60 to 70, so it has to be refused before the tempo list is
    // built.
    delivered.movements[0].sections[0].step = 0;
    const Result<Score> set = setupScore(delivered, addresses);
    ASSERT_FALSE(set.ok());
    EXPECT_TRUE(set.error().contains("step"));
}

// Every section's files are cached under the document that was fetched; a movement that claims
// another score is left out rather than writing into that score's cache.
TEST(ScoreSetup, AMovementNamingAnotherScoreIsLeftOut)
{
    InitScore delivered = score({ { section("A1", {}) }, { section("B1", {}) }, { section("C1", {}) } });
    // Changed after reading, because the helper gives every movement the right id.
    delivered.movements[1].score.ref = "victim-score";
    const Result<Score> set = setupScore(delivered, addresses);
    ASSERT_TRUE(set.ok()) << set.error().toStdString();
    QStringList keys;
    QList<int> numbers;
    for (const Movement& movement : set->setupMovements) {
        for (const Section& s : movement.setupSections) {
            keys.append(s.key);
            numbers.append(s.sectionIndex);
            EXPECT_EQ(s.scoreId, "id1") << s.key.toStdString();
        }
    }
    EXPECT_EQ(keys, QStringList({ "A1", "C1" }));
    // The numbers close the gap: C1 gets 1, not the 2 it would have if the left-out movement still
    // counted.
    EXPECT_EQ(numbers, QList<int>({ 0, 1 }));
}

// What the reader lets through is still checked where the numbers and names are used: a
// multiplier whose product does not fit, and a name that is not one segment, refuse the score.
TEST(ScoreSetup, UnfitMultipliersAndNamesAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(InitScore&)> change;
        const char* error;
    };
    // 60 x 2147483647 does not fit an int, and a multiplier of 0 would turn each tempo into 0.
    // Tempo errors name the section and the movement key, while name errors give the member's
    // place in the document. The key is held to the same segment rule as the names, so an empty
    // one is refused too.
    const Case cases[] = {
        { "multiplier overflows", [](InitScore& s) { s.movements[0].sections[0].tempoMultiplier = 2147483647; },
          "section A of movement m1: tempoMultiplier gives tempos out of range" },
        { "multiplier zero", [](InitScore& s) { s.movements[0].sections[0].tempoMultiplier = 0; },
          "section A of movement m1: tempoMultiplier gives tempos out of range" },
        { "path name leaves the folder", [](InitScore& s) { s.pathName = "../../../../tmp/x"; },
          "pathName: cannot be one path segment" },
        { "section name with a slash", [](InitScore& s) { s.movements[0].sections[0].name = "a/b"; },
          "movements[0].sections[0].name: cannot be one path segment" },
        { "empty section key", [](InitScore& s) { s.movements[0].sections[0].key = ""; },
          "movements[0].sections[0]._key: cannot be one path segment" },
    };
    for (const Case& c : cases) {
        // A new score for each case keeps one change from carrying over into the next.
        InitScore delivered = score({ { section("A", {}) } });
        c.change(delivered);
        const Result<Score> set = setupScore(delivered, addresses);
        ASSERT_FALSE(set.ok()) << c.name;
        EXPECT_EQ(set.error().toStdString(), c.error) << c.name;
    }
}

// The report that quorvel-tool setup-score prints, for the worked example with and without a
// tempo multiplier.
TEST(ScoreSetup, ReportOfTheWorkedExample)
{
    struct Case {
        const char* file;
        const char* lastFile;
        const char* click;
    };
    // The second fixture doubles the tempos in the file names: 70 becomes 140 for the last file
    // and 65 becomes 130 for the click data.
    const Case cases[] = {
        { "worked_example.json", "SampleConcerto_2_B1_70.mp3", "SampleConcerto_2_B1_65.json" },
        { "worked_example_x2.json", "SampleConcerto_2_B1_140.mp3", "SampleConcerto_2_B1_130.json" },
    };
    const QString b = QStringLiteral("https://st.example/storage/v1/object/public/");
    const RemoteAddresses worked(b, QStringLiteral("https://cdn.example/images/demo/production/"));
    for (const Case& c : cases) {
        QFile file(QStringLiteral(QUORVEL_TEST_DIR "/fixtures/") + c.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Result<InitScore> delivered = InitScore::fromJson(Json::parse(file.readAll().toStdString()));
        ASSERT_TRUE(delivered.ok()) << delivered.error().toStdString();
        const Result<Score> set = setupScore(*delivered, worked);
        ASSERT_TRUE(set.ok());
        const Json report = setupReport(*set, worked);
        ASSERT_EQ(report.size(), 2u);
        const Json& first = report[0];
        EXPECT_EQ(first["key"], "sec-b1");
        EXPECT_EQ(first["sectionIndex"], 0);
        // The range is the same for both fixtures, since the multiplier affects file and click
        // tempos but not the tempos offered.
        EXPECT_EQ(first["tempoRange"], Json({ 60, 65, 70 }));
        EXPECT_EQ(first["tempoRangeLayers"], Json({ 60, 65, 70 }));
        EXPECT_EQ(first["fileList"][2], (b + "sample-concerto/2/B1/" + c.lastFile).toStdString()) << c.file;
        EXPECT_EQ(first["clickDataUrl"], (b + "sample-concerto/2/CLICKDATA/" + c.click).toStdString()) << c.file;
        EXPECT_EQ(first["imageUrl"], "https://cdn.example/images/demo/production/0a1b2c3d-1920x1080.png?w=1536&auto=format");
        // The layer address keeps 65 in the doubled fixture as well.
        EXPECT_EQ(first["layerUrls"], Json({ { "s", (b + "sample-concerto/2/B1/STEMS//SampleConcerto_2_B1_65_s.mp3").toStdString() } }));
        // The second section has neither image nor layers. The report shows a missing image as
        // null but missing layers as an empty object, so a reader has to handle the two
        // differently.
        EXPECT_TRUE(report[1]["imageUrl"].is_null());
        EXPECT_EQ(report[1]["layerUrls"], Json::object());
        EXPECT_EQ(report[1]["sectionIndex"], 1);
    }
}

} // namespace
} // namespace quorvel
