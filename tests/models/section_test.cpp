/*
 * Follows a section from the delivered JSON to the form that is played. InitSection reads the
 * delivered keys, Section::setUp expands the tempo ranges and merges in the values of a
 * SectionSetup, and toJson writes the result in a fixed key order. Saved user settings are then
 * laid over a set-up section by withSettings. The second and tempo conversions this rests on have
 * tables of their own, and the last test places a set-up section in its movement.
 */
#include "fixture.h"

#include "models/duration.h"
#include "models/movement.h"
#include "models/section.h"
#include "models/tempo_range.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using std::chrono::milliseconds;
using test::parseJson;

// Parsed anew on each call, so a test may change or erase keys in its own copy. movementIndex 3
// and userTempo 75 differ on purpose from what a set-up section ends up with, which shows whose
// value wins.
Json deliveredSection()
{
    return parseJson(R"({"metronomeAvailable": true, "name": "A1", "autoContinue": true, "movementIndex": 3,
        "_key": "sec-a1", "sectionImage": {"_type": "image", "asset": {"_ref": "image-ab-10x10-png"}},
        "beatsPerBar": 4, "tempoRangeFull": [60, 80], "tempoRangeLayers": [64, 72], "layerStep": 4,
        "defaultSectionLength": 61.5, "step": 5, "beatLength": 857, "autoContinueMarker": 42.125,
        "defaultTempo": 70, "userTempo": 75, "tempoMultiplier": 2, "layers": ["s", "w"],
        "updateRequired": true})");
}

InitSection readSection(const Json& json)
{
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed read is recorded as
    // a test failure, and the caller gets an empty section instead of a dereferenced error.
    const Result<InitSection> section = InitSection::fromJson(json);
    EXPECT_TRUE(section.ok()) << section.error().toStdString();
    return section.ok() ? *section : InitSection {};
}

// 0.0005 s is half a millisecond and becomes 1, its negative becomes -1, and 0.0004 s drops to 0.
// Anything finer than a millisecond is lost: 12.3456 s comes back as 12.346.
TEST(Duration, ConvertsSecondsToWholeMillisecondsHalvesAwayFromZero)
{
    struct Case {
        double seconds;
        qint64 milliseconds;
    };
    const Case cases[] = { { 12.3456, 12346 }, { 0.0005, 1 }, { 0.0004, 0 }, { 2.5, 2500 },
                           { -0.0005, -1 }, { 12, 12000 }, { 0.0, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(convertToDuration(c.seconds).count(), c.milliseconds) << c.seconds;
    EXPECT_EQ(durationToSeconds(milliseconds(12346)), 12.346);
}

// The upper end appears only if a step lands on it: 60 to 78 by 5 stops at 75. A reversed range, a
// step of zero, which would not advance, and a range without two ends all give an empty list.
TEST(TempoRange, ExpandsFromLowestByStepWithoutForcingTheUpperEnd)
{
    struct Case {
        QList<int> range;
        int step;
        QList<int> expected;
    };
    // The last row ends at the largest 32-bit int. After 2147483640 another step of 40 would
    // overflow a plain int, so the expansion must notice the end without computing that sum in an
    // int.
    const Case cases[] = {
        { { 60, 80 }, 5, { 60, 65, 70, 75, 80 } },
        { { 60, 78 }, 5, { 60, 65, 70, 75 } },
        { { 70, 70 }, 3, { 70 } },
        { { 80, 60 }, 5, {} },
        { { 60, 80 }, 0, {} },
        { { 60 }, 5, {} },
        { { 2147483600, 2147483647 }, 40, { 2147483600, 2147483640 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandTempoRange(c.range, c.step), c.expected) << c.step;

    EXPECT_EQ(expandLayerTempoRange(QList<int> { 64, 72 }, 4), (QList<int> { 64, 68, 72 }));
    // A missing step or a missing range means there are no layer tempos; it is not an error.
    EXPECT_TRUE(expandLayerTempoRange(QList<int> { 64, 72 }, std::nullopt).isEmpty());
    EXPECT_TRUE(expandLayerTempoRange(std::nullopt, 4).isEmpty());
}

TEST(InitSection, ReadsEveryFieldAndWritesItBack)
{
    const InitSection section = readSection(deliveredSection());
    EXPECT_EQ(section.sectionImage->asset.ref, QStringLiteral("image-ab-10x10-png"));
    EXPECT_EQ(section.autoContinueMarker, milliseconds(42125));
    EXPECT_EQ(section.userTempo, 75);
    // The full round trip works because 61.5 s and 42.125 s are whole milliseconds; a finer
    // fraction would come back rounded.
    EXPECT_EQ(section.toJson(), deliveredSection());
}

// Lengths and markers are written as real seconds even if they were delivered as integers, so 12
// becomes 12.0.
TEST(InitSection, MarkerAndLengthAcceptIntegersAndUserTempoFallsBackToDefault)
{
    struct Case {
        const char* key;
        Json value;
        const char* written; // the key's value as written back
    };
    const Case cases[] = {
        { "autoContinueMarker", 12.3456, "12.346" },
        { "autoContinueMarker", 12, "12.0" },
        { "autoContinueMarker", nullptr, "null" },
        { "defaultSectionLength", 95, "95.0" },
        { "userTempo", nullptr, "70" },
    };
    for (const Case& c : cases) {
        Json json = deliveredSection();
        // A null value in the table means that the key is removed from the JSON, not that it is
        // set to null. With userTempo removed, the default tempo 70 is written in its place.
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_EQ(readSection(json).toJson()[c.key].dump(), c.written) << c.key;
    }
}

TEST(InitSection, AnEmptyLayerRangeIsReadAndSetsUpAsNoLayers)
{
    Json json = deliveredSection();
    json["tempoRangeLayers"] = Json::array();
    const Section section = Section::setUp(readSection(json), {});
    // The optional must hold an empty list; nullopt would not compare equal to it.
    EXPECT_EQ(section.tempoRangeLayers, QList<int>());
}

// Stands in for what the surrounding movement supplies. There is one file for each of the five
// tempos from 60 to 80, and the numbers in the names match those tempos times the tempoMultiplier
// of 2.
SectionSetup setupValues()
{
    return SectionSetup { "score-1", 7, "mv-7", { "a_120.mp3", "a_130.mp3", "a_140.mp3", "a_150.mp3", "a_160.mp3" },
                          "click.json", 4 };
}

TEST(Section, SetUpExpandsTheTemposAndLeavesTheUserTempoAbsent)
{
    const InitSection delivered = readSection(deliveredSection());
    const Section section = Section::setUp(delivered, setupValues());

    EXPECT_EQ(section.tempoRange, (QList<int> { 60, 65, 70, 75, 80 }));
    EXPECT_EQ(section.tempoRangeLayers, (QList<int> { 64, 68, 72 }));
    // The index given at set-up replaces the delivered 3.
    EXPECT_EQ(section.movementIndex, 7);
    // The delivered userTempo of 75 is dropped: a set-up section starts without a choice by the
    // user until settings are applied.
    EXPECT_EQ(section.userTempo, std::nullopt);
    EXPECT_EQ(section.scoreId, QStringLiteral("score-1"));
    EXPECT_EQ(section.movementKey, QStringLiteral("mv-7"));
    EXPECT_EQ(section.sectionIndex, 4);
    EXPECT_EQ(section.sectionVolume, 1.0);
    EXPECT_FALSE(section.skipped);
    EXPECT_FALSE(section.looped);
    EXPECT_EQ(section.userLayerTempo, std::nullopt);
    EXPECT_EQ(section.autoContinueMarker, delivered.autoContinueMarker);

    // Without a step the delivered range 64 to 72 cannot be expanded, so the list is present but
    // empty.
    Json withoutLayerStep = deliveredSection();
    withoutLayerStep.erase("layerStep");
    EXPECT_TRUE(Section::setUp(readSection(withoutLayerStep), {}).tempoRangeLayers->isEmpty());
}

TEST(Section, WritesTheSetUpFormInItsOwnKeyOrder)
{
    Section section = Section::setUp(readSection(deliveredSection()), setupValues());
    section.userLayerTempo = 68;
    section.sectionVolume = 1.0;
    // Set although the expected text has no "looped" key: this form leaves it out, as it does the
    // score id, the movement key and the click data URL.
    section.looped = true;

    const std::string expected =
        R"({"metronomeAvailable":true,"name":"A1","movementIndex":7,"_key":"sec-a1","tempoRangeFull":[60,80],)"
        R"("tempoRangeLayers":[64,68,72],"layerStep":4,"step":5,"defaultTempo":70,"tempoRange":[60,65,70,75,80],)"
        R"("fileList":["a_120.mp3","a_130.mp3","a_140.mp3","a_150.mp3","a_160.mp3"],"defaultSectionLength":61.5,)"
        R"("sectionIndex":4,"sectionImage":{"_type":"image","asset":{"_ref":"image-ab-10x10-png"}},"beatsPerBar":4,)"
        R"("beatLength":857,"autoContinue":true,"autoContinueMarker":42.125,"userTempo":null,"userLayerTempo":68,)"
        R"("tempoMultiplier":2,"sectionVolume":1.0,"layers":["s","w"],"muted":false,"updateRequired":true})";
    EXPECT_EQ(section.toJson().dump(), expected);
}

// Copying a section with saved settings replaces exactly those settings, absent ones included,
// and keeps everything else, including the values the set-up JSON form leaves out.
TEST(Section, CopyWithSettingsReplacesOnlyTheSettings)
{
    Section original = Section::setUp(readSection(deliveredSection()), setupValues());
    original.userTempo = 65;
    original.looped = true;

    // These settings differ from the original in tempo, layer tempo, autoContinue, volume, both
    // flags and layers, so a setting that is not copied shows up. The absent tempo has to clear
    // the 65 set above.
    const SectionUserSettings settings { std::nullopt, 68, false, 1.5, true, false, QStringList { "s" }, std::nullopt };
    const Section copy = original.withSettings(settings);

    EXPECT_EQ(copy.settings(), settings);
    Section expected = original;
    expected.userTempo = std::nullopt;
    expected.userLayerTempo = 68;
    expected.autoContinue = false;
    expected.sectionVolume = 1.5;
    expected.skipped = true;
    expected.looped = false;
    expected.layers = QStringList { "s" };
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(copy.clickDataUrl, original.clickDataUrl);
    // Taking a section's settings and applying them again must change nothing, or a save followed
    // by a load would alter it.
    EXPECT_EQ(original.withSettings(original.settings()), original);
}

// The delivered sections are emptied because the set-up ones replace them, but the "sections" key
// is still written, ahead of "setupSections".
TEST(Movement, SetUpKeepsTheMovementFieldsAndEmptiesTheDeliveredSections)
{
    const Json json = parseJson(R"({"score": {"_ref": "s1"}, "index": 2, "_key": "m2", "title": "Adagio",
        "sections": [{"name": "B", "movementIndex": 2, "_key": "b", "tempoRangeFull": [40, 44], "step": 2,
        "defaultTempo": 42}], "renderTail": 6})");
    const Result<InitMovement> delivered = InitMovement::fromJson(json);
    ASSERT_TRUE(delivered.ok()) << delivered.error().toStdString();

    const Section section = Section::setUp(delivered->sections[0], { "s1", 2, "m2", { "x", "y", "z" }, "c", 0 });
    const Movement movement = Movement::setUp(*delivered, { section });
    EXPECT_TRUE(movement.sections.isEmpty());
    EXPECT_EQ(movement.renderTail, 6);

    const Json written = movement.toJson();
    // Collected in the order of writing, so the comparison checks the sequence as well as the
    // presence of the keys.
    std::vector<std::string> keys;
    for (const auto& item : written.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string> { "score", "index", "_key", "title", "sections", "setupSections", "renderTail" }));
    EXPECT_EQ(written["setupSections"][0], section.toJson());
}

} // namespace
} // namespace quorvel
