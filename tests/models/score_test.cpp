/*
 * Checks that a score document survives reading and writing unchanged, that a broken one is
 * refused with the path of the key at fault, and that Score::setUp takes over only part of it. The
 * fixture file stands for a full document, and minimalDocument for one with just the required
 * keys. The tests of defaults, errors, free-form fields and dates use the minimal one, either as
 * it is or after changing single keys. Output is compared as text where key order or exact
 * spelling matters.
 */
#include "fixture.h"

#include "models/score.h"
#include "models/score_document.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::parseJson;
using test::readFixture;

// The fixture is in the exact form the program caches: reading and writing it must give the
// same bytes.
TEST(ScoreDocument, CachedDocumentRoundTripsByteForByte)
{
    // Trimming drops white space around the document, such as a line end at the end of the file,
    // which the written text would not have.
    const QByteArray text = readFixture(QStringLiteral("score_document.json")).trimmed();
    // readFixture gives empty bytes when the file cannot be opened, so the test stops here and not
    // at a confusing parse error.
    ASSERT_FALSE(text.isEmpty());

    const Result<InitScore> score = parseScoreDocument(text);
    ASSERT_TRUE(score.ok()) << score.error().toStdString();
    EXPECT_EQ(scoreDocumentText(*score).toStdString(), text.toStdString());

    EXPECT_EQ(score->composer, QStringLiteral("Antonín Dvořák"));
    EXPECT_EQ(score->movements.size(), 2);
    EXPECT_EQ(score->movements[0].sections[1].autoContinueMarker, std::chrono::milliseconds(12346));
    EXPECT_EQ(score->updatedAt, QDateTime(QDate(2024, 11, 5), QTime(10, 12, 33), Qt::UTC));
}

// Only required keys are present, so removing one must fail and adding an optional one tests that
// key alone. The values also respect the limits tested below, such as a tempo range of 60 to 80
// and a step of 5.
constexpr const char* minimalDocument = R"({
    "_id": "s1", "_rev": "r1", "_updatedAt": "2024-01-02T03:04:05Z", "pathName": "P", "slug": "p",
    "shortTitle": "Short", "composer": "C",
    "movements": [{"score": {"_ref": "s1"}, "index": 1, "_key": "m1", "title": "I", "sections": [
        {"name": "A", "movementIndex": 1, "_key": "k1", "tempoRangeFull": [60, 80], "step": 5,
         "defaultTempo": 70}]}]})";

// Optional texts become "", lists become empty, numbers 0, and every absent value is written
// as null, each key in its fixed place.
TEST(ScoreDocument, MissingOptionalKeysTakeDefaultsAndAreWrittenInOrder)
{
    const Result<InitScore> score = InitScore::fromJson(parseJson(minimalDocument));
    ASSERT_TRUE(score.ok()) << score.error().toStdString();

    EXPECT_EQ(score->fullScoreUrl, QString(""));
    EXPECT_EQ(score->ready, false);
    // An absent user tempo is not left empty: it takes the section's default tempo, here 70, and
    // is therefore written as 70 and not as null.
    EXPECT_EQ(score->movements[0].sections[0].userTempo, 70);

    // The same key can have different defaults at different levels: the score's layers are written
    // as an empty list, but the section's layers as null.
    const std::string expected =
        R"({"pathName":"P","audio_format":[],"slug":"p","full_score_url":"","piano_score_url":"",)"
        R"("layers":[],"movements":[{"score":{"_ref":"s1"},"index":1,"_key":"m1","title":"I","sections":[)"
        R"({"metronomeAvailable":null,"name":"A","autoContinue":null,"movementIndex":1,"_key":"k1",)"
        R"("sectionImage":null,"beatsPerBar":null,"tempoRangeFull":[60,80],"tempoRangeLayers":null,)"
        R"("layerStep":null,"defaultSectionLength":null,"step":5,"beatLength":null,)"
        R"("autoContinueMarker":null,"defaultTempo":70,"userTempo":70,"tempoMultiplier":null,)"
        R"("layers":null,"updateRequired":null}],"renderTail":null}],"price_id":"","key":"",)"
        R"("about":"","_updatedAt":"2024-01-02T03:04:05Z","_rev":"r1","instrument":"","price":0,)"
        R"("tips":[],"title":"","_id":"s1","ready":false,"shortTitle":"Short","composer":"C","complete":0})";
    EXPECT_EQ(scoreDocumentText(*score).toStdString(), expected);
}

// Each broken document is rejected whole, with the path of the key that broke it.
TEST(ScoreDocument, RejectsMistypedOrMissingKeysNamingThePath)
{
    struct Case {
        const char* pointer; // JSON pointer into minimalDocument
        const char* replacement; // JSON text, or nullptr to remove the key
        const char* error;
    };
    // Type is checked before range. 2147483648 is one more than a 32-bit integer holds and fails
    // as an integer, while 2147483647 is read and then refused by the limit of its field. A range
    // is checked from its first element, so [0, 2147483647] reports index 0. [80, 60] has two
    // allowed tempos in the wrong order and gets the same error as [60], which has too few. A null
    // in a required key is a wrong type, not a missing key.
    const Case cases[] = {
        { "/_id", nullptr, "_id: missing" },
        { "/_rev", "null", "_rev: expected text" },
        { "/_updatedAt", "\"yesterday\"", "_updatedAt: expected ISO-8601 date-time" },
        { "/price", "1.5", "price: expected integer" },
        { "/ready", "\"yes\"", "ready: expected boolean" },
        { "/layers", "[\"s\", 3]", "layers[1]: expected text" },
        { "/movements", "{}", "movements: expected array" },
        { "/movements/0/score", "\"s1\"", "movements[0].score: expected object" },
        { "/movements/0/score/_ref", nullptr, "movements[0].score._ref: missing" },
        { "/movements/0/index", "1.0", "movements[0].index: expected integer" },
        { "/movements/0/renderTail", "\"6\"", "movements[0].renderTail: expected integer" },
        { "/movements/0/sections/0/step", "5.0", "movements[0].sections[0].step: expected integer" },
        { "/movements/0/sections/0/step", "0", "movements[0].sections[0].step: expected an integer of at least 1" },
        { "/movements/0/sections/0/layerStep", "-2", "movements[0].sections[0].layerStep: expected an integer of at least 1" },
        { "/movements/0/sections/0/tempoRangeFull", "[60, 70.5]", "movements[0].sections[0].tempoRangeFull[1]: expected integer" },
        { "/movements/0/sections/0/tempoRangeFull", "[60]", "movements[0].sections[0].tempoRangeFull: expected [lowest, highest]" },
        { "/movements/0/sections/0/defaultTempo", "2147483648", "movements[0].sections[0].defaultTempo: integer out of range" },
        { "/movements/0/sections/0/tempoRangeFull", "[0, 2147483647]",
          "movements[0].sections[0].tempoRangeFull[0]: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/tempoRangeFull", "[60, 401]",
          "movements[0].sections[0].tempoRangeFull[1]: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/tempoRangeFull", "[80, 60]", "movements[0].sections[0].tempoRangeFull: expected [lowest, highest]" },
        { "/movements/0/sections/0/tempoRangeLayers", "[9, 60]",
          "movements[0].sections[0].tempoRangeLayers[0]: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/defaultTempo", "0", "movements[0].sections[0].defaultTempo: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/userTempo", "-60", "movements[0].sections[0].userTempo: expected a tempo from 10 to 400" },
        { "/movements/0/sections/0/tempoMultiplier", "2147483647",
          "movements[0].sections[0].tempoMultiplier: expected an integer from 1 to 100" },
        { "/movements/0/sections/0/tempoMultiplier", "-2", "movements[0].sections[0].tempoMultiplier: expected an integer from 1 to 100" },
        { "/movements/0/sections/0/autoContinueMarker", "\"12\"", "movements[0].sections[0].autoContinueMarker: expected number" },
        { "/movements/0/sections/0/sectionImage", "{\"_type\": \"image\"}", "movements[0].sections[0].sectionImage.asset: missing" },
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so exactly one key is broken and the error can come
        // from nowhere else.
        Json json = parseJson(minimalDocument);
        const Json::json_pointer pointer(c.pointer);
        // Assigning through a pointer also adds a key that is not there yet, as with price or
        // layerStep, which minimalDocument leaves out. Removal needs the parent object: for
        // /movements/0/score/_ref the key _ref is erased from /movements/0/score.
        if (c.replacement)
            json[pointer] = Json::parse(c.replacement);
        else
            json[pointer.parent_pointer()].erase(pointer.back());
        const Result<InitScore> score = InitScore::fromJson(json);
        ASSERT_FALSE(score.ok()) << c.pointer;
        EXPECT_EQ(score.error().toStdString(), c.error) << c.pointer;
    }
}

TEST(ScoreDocument, RejectsTextThatIsNotJsonOrNotAnObject)
{
    // The words after the prefix depend on the JSON library, so only the prefix is compared.
    EXPECT_TRUE(parseScoreDocument("{\"pathName\": ").error().startsWith(QStringLiteral("invalid JSON: ")));
    // This text is valid JSON, so it passes the parser and is refused by the document reader, with
    // no path because the outermost value is wrong.
    EXPECT_EQ(parseScoreDocument("[1, 2]").error(), QStringLiteral("expected object"));
}

// "about" and "tips" are carried as they are, whatever their type.
TEST(ScoreDocument, CarriesAboutAndTipsUnchecked)
{
    Json json = parseJson(minimalDocument);
    json["about"] = Json::parse(R"({"blocks": [1, 2.5]})");
    // A missing "tips" is written as an empty list, yet a plain text must pass through without
    // being wrapped in one.
    json["tips"] = "one tip";
    const Result<InitScore> score = InitScore::fromJson(json);
    ASSERT_TRUE(score.ok()) << score.error().toStdString();
    EXPECT_EQ(score->toJson()["about"].dump(), R"({"blocks":[1,2.5]})");
    EXPECT_EQ(score->toJson()["tips"], "one tip");
}

TEST(ScoreDocument, KeepsTheZoneAndMillisecondsOfUpdatedAt)
{
    // The forms differ in fraction and zone. The fraction keeps three digits, so .120 does not
    // shrink to .12 and .007 keeps its zeros, and no .000 is added where there was none. The last
    // text has no zone and must not gain one.
    const char* texts[] = { "2024-01-02T03:04:05Z", "2024-01-02T03:04:05.120Z", "2024-01-02T03:04:05.007Z",
                            "2024-01-02T03:04:05+02:00", "2024-01-02T03:04:05" };
    for (const char* text : texts) {
        Json json = parseJson(minimalDocument);
        json["_updatedAt"] = text;
        const Result<InitScore> score = InitScore::fromJson(json);
        ASSERT_TRUE(score.ok()) << text;
        // Comparing text is stricter than comparing times: 03:04:05+02:00 is the same moment as
        // 01:04:05Z, but writing it that way would fail here.
        EXPECT_EQ(score->toJson()["_updatedAt"], text);
    }
}

// A set-up score keeps only the score-level fields it needs; the rest are absent and written
// as null (numbers as 0), and its delivered movement list is empty.
TEST(Score, SetUpTakesOverTheListedFieldsOnly)
{
    const InitScore delivered = *parseScoreDocument(readFixture(QStringLiteral("score_document.json")));
    const Score score = Score::setUp(delivered, {});

    EXPECT_EQ(score.id, delivered.id);
    EXPECT_EQ(score.fullScoreUrl, delivered.fullScoreUrl);
    EXPECT_EQ(score.layers, delivered.layers);
    EXPECT_TRUE(score.movements.isEmpty());
    const Json json = score.toJson();
    // These fields are absent, not empty: a document read without price_id writes "", but a set-up
    // score writes null. Since json is const, [] needs the key to exist, so toJson must write each
    // of these keys even without a value.
    for (const char* key : { "audio_format", "price_id", "key", "about", "instrument", "tips", "title", "ready" })
        EXPECT_TRUE(json[key].is_null()) << key;
    EXPECT_EQ(json["price"], 0);
    EXPECT_EQ(json["complete"], 0);
    // The movement list is written as an empty list and not as null, unlike the absent lists
    // above.
    EXPECT_EQ(json["movements"], Json::array());

    // The audio format comes from the third argument and not from the delivered document; without
    // that argument it was null above.
    EXPECT_EQ(Score::setUp(delivered, {}, QStringList { "mp3" }).audioFormat, QStringList { "mp3" });
}

} // namespace
} // namespace quorvel
