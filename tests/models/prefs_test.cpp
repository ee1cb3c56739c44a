/*
 * Pins how saved practice settings, tempo ladders and click tracks pass between JSON and their
 * value types, together with the session type names and the Result wrapper the readers return.
 * JSON text goes through parseJson into a fromJson reader, and the test then compares either the
 * error text or the compact dump. Key order and number formatting therefore belong to what is
 * tested. An error names the path of the offending value, such as layers[0].volume, while a wrong
 * root has no path. The tests share no state and need no order among themselves.
 */
#include "fixture.h"

#include "models/app_state.h"
#include "models/click_data.h"
#include "models/score_user_prefs.h"
#include "models/section.h"
#include "models/session_type.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::parseJson;

// The JSON number type counts, not only the value: 1.0 and 5e-1 parse as reals, while 1 parses as
// an integer and is refused although it means the same volume.
TEST(Layer, VolumeMustBeARealNumber)
{
    struct Case {
        const char* json;
        const char* error; // empty when the layer is read
    };
    const Case cases[] = {
        { R"({"layerName": "s", "volume": 1.0})", "" },
        { R"({"layerName": "s", "volume": 5e-1})", "" },
        { R"({"layerName": "s", "volume": 1})", "volume: expected real" },
        { R"({"layerName": "s"})", "volume: missing" },
        { R"({"volume": 0.5})", "layerName: missing" },
    };
    // error() is empty after a successful read, so one comparison covers the accepted and the
    // refused rows alike.
    for (const Case& c : cases)
        EXPECT_EQ(Layer::fromJson(parseJson(c.json)).error().toStdString(), c.error) << c.json;
    // A full volume has to be written as 1.0, since the reader above would refuse a plain 1 when
    // the file is loaded again.
    EXPECT_EQ((Layer { "s", 1.0 }).toJson().dump(), R"({"layerName":"s","volume":1.0})");
}

// The lookup respects case: "db" gives DBasses, while "DB" matches no code and gets the fallback
// name, as the empty code does.
TEST(Layer, FullNameIsAnExactLookupOfTheCode)
{
    struct Case {
        const char* code;
        const char* name;
    };
    const Case cases[] = { { "f", "Flute" },       { "w", "Woodwinds" },  { "ob", "Oboes" },
                           { "cl", "Clarinets" },  { "bsn", "Bassoons" }, { "b", "Brass" },
                           { "hn", "Horns" },      { "p", "Percussion" }, { "s", "Strings" },
                           { "db", "DBasses" },    { "d", "Drums" },      { "lg", "Guitar" },
                           { "bg", "Bass guitar" }, { "DB", "Unnamed Layer" }, { "", "Unnamed Layer" } };
    for (const Case& c : cases)
        EXPECT_EQ((Layer { c.code, 1.0 }).fullName(), QString::fromUtf8(c.name)) << c.code;
}

// Only the section key and the default tempo are given here; everything else has to come from
// defaults.
TEST(SectionPrefs, MissingKeysTakeTheirDefaults)
{
    const Result<SectionPrefs> prefs = SectionPrefs::fromJson(parseJson(R"({"sectionKey": "k", "defaultTempo": 70})"));
    ASSERT_TRUE(prefs.ok()) << prefs.error().toStdString();
    EXPECT_EQ(prefs->layers, QList<Layer>());
    EXPECT_FALSE(prefs->skipped);
    EXPECT_FALSE(prefs->looped);
    EXPECT_EQ(prefs->sectionVolume, 1.0);
    // Unset tempos and autoContinue are written as null, but an absent ladder leaves its key out
    // altogether. The skipped flag is stored under the key "muted".
    EXPECT_EQ(prefs->toJson().dump(),
              R"({"sectionKey":"k","defaultTempo":70,"userTempo":null,"userLayerTempo":null,"autoContinue":null,)"
              R"("sectionVolume":1.0,"muted":false,"looped":false,"layers":[]})");
}

TEST(SectionPrefs, RoundTripsAFullRecord)
{
    // The text is compared character by character after the round trip, so it must keep the
    // writer's key order and have no spaces. "muted" and "looped" differ so that swapping the two
    // flags would show.
    const char* text = R"({"sectionKey":"k","defaultTempo":70,"userTempo":75,"userLayerTempo":68,"autoContinue":true,)"
                       R"("sectionVolume":1.25,"muted":true,"looped":false,"layers":[{"layerName":"s","volume":0.5}]})";
    const Result<SectionPrefs> prefs = SectionPrefs::fromJson(parseJson(text));
    ASSERT_TRUE(prefs.ok()) << prefs.error().toStdString();
    EXPECT_EQ(prefs->toJson().dump(), text);
}

TEST(SectionPrefs, KeepsATempoLadderUnderItsOwnKey)
{
    // "layers" is null here on purpose: it reads back as an empty list, so the whole text would
    // not round-trip and only the ladder part is searched for below.
    const char* text = R"({"sectionKey":"k","defaultTempo":96,"userTempo":88,"userLayerTempo":null,"autoContinue":null,)"
                       R"("sectionVolume":1.0,"muted":false,"looped":true,"layers":null,)"
                       R"("ladder":{"startTempo":84,"targetTempo":104,"loopsPerStep":2,"paused":true}})";
    const Result<SectionPrefs> prefs = SectionPrefs::fromJson(parseJson(text));
    ASSERT_TRUE(prefs.ok()) << prefs.error().toStdString();
    EXPECT_EQ(prefs->ladder, (TempoLadder { 84, 104, 2, true }));
    // "layers" reads back as an empty list; the ladder is written as it was read.
    EXPECT_NE(prefs->toJson().dump().find(R"("ladder":{"startTempo":84,"targetTempo":104,"loopsPerStep":2,"paused":true})"),
              std::string::npos);

    struct Case {
        const char* ladder;
        const char* error;
    };
    // The ladder is read strictly: loopsPerStep has no default, 84.0 does not pass as an integer,
    // and the three numbers in an array are no substitute for named keys.
    const Case cases[] = {
        { R"({"startTempo":84,"targetTempo":104})", "ladder.loopsPerStep: missing" },
        { R"({"startTempo":84.0,"targetTempo":104,"loopsPerStep":2})", "ladder.startTempo: expected integer" },
        { R"([84,104,2])", "ladder: expected object" },
    };
    for (const Case& c : cases) {
        // The ladder is spliced into a record that is otherwise valid, so the error can only come
        // from the ladder itself.
        const std::string json = std::string(R"({"sectionKey":"k","defaultTempo":96,"ladder":)") + c.ladder + "}";
        const Result<SectionPrefs> bad = SectionPrefs::fromJson(parseJson(json.c_str()));
        ASSERT_FALSE(bad.ok()) << c.ladder;
        EXPECT_EQ(bad.error().toStdString(), c.error);
    }
    // Without "paused" the ladder climbs; a null ladder is none.
    EXPECT_FALSE(SectionPrefs::fromJson(parseJson(R"({"sectionKey":"k","defaultTempo":96,"ladder":{"startTempo":84,)"
                                                  R"("targetTempo":104,"loopsPerStep":3}})"))->ladder->paused);
    EXPECT_EQ(SectionPrefs::fromJson(parseJson(R"({"sectionKey":"k","defaultTempo":96,"ladder":null})"))->ladder, std::nullopt);
}

// A ladder may climb or descend, so 96 to 84 fits as well as 84 to 96. Either end can rule it out:
// 100 lies above the highest tempo and 80 below the lowest. The loop count is inclusive at both
// limits, with 1 and 8 accepted, 0 and 9 refused.
TEST(TempoLadder, FitsOnlyBetweenTheSectionsTemposWithOneToEightLoops)
{
    const QList<int> tempos { 84, 88, 92, 96 };
    struct Case {
        TempoLadder ladder;
        bool fits;
    };
    const Case cases[] = {
        { { 84, 96, 2, false }, true },   { { 96, 84, 1, false }, true }, { { 84, 96, 8, false }, true },
        { { 84, 100, 2, false }, false }, { { 80, 96, 2, false }, false }, { { 84, 96, 0, false }, false },
        { { 84, 96, 9, false }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ladder.fits(tempos), c.fits) << c.ladder.startTempo << ":" << c.ladder.targetTempo << ":" << c.ladder.loopsPerStep;
}

TEST(SectionPrefs, RejectsMistypedValuesNamingTheKey)
{
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        { R"({"sectionKey": "k", "defaultTempo": 70, "sectionVolume": 1})", "sectionVolume: expected real" },
        { R"({"sectionKey": "k", "defaultTempo": 70.0})", "defaultTempo: expected integer" },
        { R"({"defaultTempo": 70})", "sectionKey: missing" },
        { R"({"sectionKey": "k", "defaultTempo": 70, "layers": [{"layerName": "s", "volume": 1}]})",
          "layers[0].volume: expected real" },
        { R"({"sectionKey": "k", "defaultTempo": 70, "muted": 0})", "muted: expected boolean" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionPrefs::fromJson(parseJson(c.json)).error().toStdString(), c.error) << c.json;
}

// The layers are passed in separately because a Section holds only layer codes, whereas the saved
// record needs a volume with each one.
TEST(SectionPrefs, FromSectionCopiesTheSettingsAndTakesTheLayersGiven)
{
    Section section;
    section.key = QStringLiteral("k");
    section.defaultTempo = 70;
    section.userTempo = 65;
    section.userLayerTempo = 64;
    section.autoContinue = true;
    section.sectionVolume = 0.75;
    section.skipped = true;
    section.looped = true;

    const SectionPrefs prefs = SectionPrefs::fromSection(section, QList<Layer> { { "s", 1.0 } });
    // The initialiser is positional, so the three tempos 70, 65 and 64 differ to expose a mix-up.
    // The two trues after the layer list are skipped and looped.
    EXPECT_EQ(prefs, (SectionPrefs { "k", 70, 65, 64, true, 0.75, QList<Layer> { { "s", 1.0 } }, true, true, std::nullopt }));
    // No layer list at all is written as null, which keeps it apart in the file from an empty
    // list, written as [].
    EXPECT_TRUE(SectionPrefs::fromSection(section, std::nullopt).toJson()["layers"].is_null());
}

// Times are whole milliseconds; 857.5 is refused instead of being rounded. The list is the root of
// the document, so the path of a bad element starts directly with its index, as in "[1].time".
TEST(ClickData, ReadsAClickTrackNamingABadElement)
{
    const Result<QList<ClickData>> track =
        ClickData::listFromJson(parseJson(R"([{"time": 0, "beat": 1}, {"time": 857, "beat": 2}])"));
    ASSERT_TRUE(track.ok()) << track.error().toStdString();
    EXPECT_EQ(*track, (QList<ClickData> { { 0, 1 }, { 857, 2 } }));
    EXPECT_EQ(track->at(1).toJson().dump(), R"({"time":857,"beat":2})");

    EXPECT_EQ(ClickData::listFromJson(parseJson(R"([{"time": 0, "beat": 1}, {"time": 857.5, "beat": 2}])")).error(),
              QStringLiteral("[1].time: expected integer"));
    EXPECT_EQ(ClickData::listFromJson(parseJson(R"({"time": 0})")).error(), QStringLiteral("expected array"));
}

// The stored name is lower case and matched exactly, so the display name "Performance" is not
// accepted in its place. An unknown name gives nullopt, which leaves the choice of a fallback to
// the caller.
TEST(SessionType, NamesAndDisplayNames)
{
    EXPECT_EQ(sessionTypeDisplayName(SessionType::practice), QStringLiteral("Practice"));
    EXPECT_EQ(sessionTypeDisplayName(SessionType::performance), QStringLiteral("Performance"));
    EXPECT_EQ(sessionTypeFromName(QStringLiteral("performance")), SessionType::performance);
    EXPECT_EQ(sessionTypeFromName(QStringLiteral("Performance")), std::nullopt);
}

// A plain value and the result of fail() both convert implicitly to a Result. error() may be
// called on a success and is empty then, which the table tests rely on. A default-made
// Result<void> counts as success.
TEST(ResultType, CarriesAValueOrAnError)
{
    const Result<int> good = 3;
    const Result<int> bad = fail(QStringLiteral("step: expected integer"));
    EXPECT_TRUE(good.ok());
    EXPECT_EQ(*good, 3);
    EXPECT_TRUE(good.error().isEmpty());
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), QStringLiteral("step: expected integer"));
    EXPECT_TRUE(Result<void>().ok());
    EXPECT_EQ(Result<void>(fail(QStringLiteral("x"))).error(), QStringLiteral("x"));
}

} // namespace
} // namespace quorvel
