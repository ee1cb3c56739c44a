/*
 * Checks how instrument texts are converted and how library entries are read, written and built
 * from a score. libraryEntry() is the valid entry that the tests of reading and writing start
 * from, whole or with keys changed. Reading is strict about the instrument, while
 * instrumentFromString is lenient and falls back to piano. The score document fixture is read
 * directly as an entry, and also goes through parseScoreDocument and Score::setUp to reach
 * LibraryItem::fromScore.
 */
#include "fixture.h"

#include "models/library.h"
#include "models/score.h"
#include "models/score_document.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::parseJson;

Json libraryEntry()
{
    return parseJson(R"({"pathName": "P", "shortTitle": "Short", "slug": "p", "layers": ["s"],
        "_updatedAt": "2024-01-02T03:04:05Z", "_rev": "r1", "instrument": "violin", "key": "D major",
        "private": false, "ready": true, "complete": 3, "_id": "s1", "composer": "C"})");
}

TEST(Instrument, LenientConversionComparesLowerCaseNames)
{
    struct Case {
        std::optional<QString> text;
        Instrument expected;
    };
    // Case is ignored, and an unknown, absent or empty text gives piano instead of an error.
    const Case cases[] = {
        { QStringLiteral("Violin"), Instrument::violin }, { QStringLiteral("cello"), Instrument::cello },
        { QStringLiteral("VIOLA"), Instrument::viola },   { QStringLiteral("voice"), Instrument::voice },
        { QStringLiteral("harp"), Instrument::piano },    { std::nullopt, Instrument::piano },
        { QStringLiteral(""), Instrument::piano },
    };
    for (const Case& c : cases)
        EXPECT_EQ(instrumentFromString(c.text), c.expected) << c.text.value_or("(absent)").toStdString();
}

TEST(Instrument, ValuesMapTheFiveTextsBothWays)
{
    const EnumValues<Instrument>& values = instrumentValues();
    EXPECT_EQ(values.map().size(), 5u);
    // The second call must hand out the same map object, so the reverse map is not built anew for
    // a call.
    const auto* first = &values.reverse();
    EXPECT_EQ(&values.reverse(), first);
    for (Instrument instrument : allInstruments()) {
        EXPECT_EQ(values.reverse().at(instrument), instrumentName(instrument));
        EXPECT_EQ(values.find(instrumentName(instrument)), instrument);
    }
    // find compares exactly, unlike the lenient conversion, so a capital letter is enough to miss.
    EXPECT_EQ(values.find(QStringLiteral("Violin")), std::nullopt);
}

TEST(LibraryItem, ReadsAndWritesAnEntryInItsKeyOrder)
{
    const Result<LibraryItem> item = LibraryItem::fromJson(libraryEntry());
    ASSERT_TRUE(item.ok()) << item.error().toStdString();
    EXPECT_EQ(item->instrument, Instrument::violin);
    // Ordered JSON objects are equal only when their keys stand in the same order, so this checks
    // the order as well as the values.
    EXPECT_EQ(item->toJson(), libraryEntry());
}

TEST(LibraryItem, OptionalKeysAreAbsentAndLayersAreWrittenAsAnEmptyList)
{
    Json json = libraryEntry();
    for (const char* key : { "layers", "key", "private", "ready", "complete" })
        json.erase(key);
    const Result<LibraryItem> item = LibraryItem::fromJson(json);
    ASSERT_TRUE(item.ok()) << item.error().toStdString();
    EXPECT_EQ(item->complete, 0);
    // The three kinds of absence differ in writing: layers become an empty list, complete becomes
    // 0, and key, private and ready become null.
    EXPECT_EQ(item->toJson().dump(),
              R"({"pathName":"P","shortTitle":"Short","slug":"p","layers":[],"_updatedAt":"2024-01-02T03:04:05Z",)"
              R"("_rev":"r1","instrument":"violin","key":null,"private":null,"ready":null,"complete":0,"_id":"s1",)"
              R"("composer":"C"})");
}

TEST(LibraryItem, RejectsAnInstrumentOutsideTheFiveExactTexts)
{
    struct Case {
        Json instrument;
        const char* error;
    };
    // The nullptr row becomes a JSON null, which is refused for its type and does not fall back to
    // piano.
    const Case cases[] = {
        { "Violin", "instrument: unknown instrument \"Violin\"" },
        { "harp", "instrument: unknown instrument \"harp\"" },
        { nullptr, "instrument: expected text" },
        { 2, "instrument: expected text" },
    };
    for (const Case& c : cases) {
        Json json = libraryEntry();
        json["instrument"] = c.instrument;
        EXPECT_EQ(LibraryItem::fromJson(json).error().toStdString(), c.error);
    }
}

// The cached score document holds every key a library entry needs.
TEST(LibraryItem, ReadsACachedScoreDocument)
{
    const QByteArray text = test::readFixture(QStringLiteral("score_document.json"));
    const Result<LibraryItem> item = LibraryItem::fromJson(Json::parse(text.toStdString()));
    ASSERT_TRUE(item.ok()) << item.error().toStdString();
    EXPECT_EQ(item->instrument, Instrument::cello);
    // A key that is present but empty stays an empty text; it is not turned into an absent value.
    EXPECT_EQ(item->key, QString(""));
    EXPECT_EQ(item->shortTitle, QStringLiteral("Dvořák Cello Concerto"));
}

TEST(LibraryItem, FromScoreTakesTheScoreFieldsWithDefaults)
{
    const InitScore delivered = *parseScoreDocument(test::readFixture(QStringLiteral("score_document.json")));
    Score score = Score::setUp(delivered, {});
    // Score::setUp leaves the instrument absent, so it is set here, with a capital letter to show
    // that fromScore converts it leniently.
    score.instrument = QStringLiteral("Viola");

    const LibraryItem item = LibraryItem::fromScore(score);
    EXPECT_EQ(item.id, delivered.id);
    EXPECT_EQ(item.updatedAt, delivered.updatedAt);
    EXPECT_EQ(item.instrument, Instrument::viola);
    EXPECT_EQ(item.ready, false);
    EXPECT_EQ(item.complete, 0);
    // The entry's layers stay absent even though Score::setUp takes over the layers of the
    // document.
    EXPECT_EQ(item.layers, std::nullopt);
    EXPECT_EQ(item.key, std::nullopt);
    EXPECT_EQ(item.isPrivate, std::nullopt);
}

} // namespace
} // namespace quorvel
