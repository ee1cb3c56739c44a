// The one JSON text parser every document, session file, preference file, click track and
// service answer goes through: whatever the bytes, it gives a value or one short line of error,
// and it refuses nesting deeper than any real document before it can exhaust the stack.
#include "models/json_reader.h"
#include "models/score_document.h"
#include "models/user_session.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

QByteArray nested(int depth, char open, char close, const QByteArray& inner = "1")
{
    return QByteArray(depth, open) + inner + QByteArray(depth, close);
}

QByteArray nestedObjects(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text + "1" + QByteArray(depth, '}');
}

TEST(JsonText, EveryKindOfBadTextGivesOneShortLine)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* error; // the exact error, or nullptr when only its form is checked
    };
    const QByteArray longNumber = QByteArray(10000, '7');
    const Case cases[] = {
        { "number above the range of a double", "[1e400]", "invalid JSON: number out of range: 1e400" },
        { "negative number out of range", "{\"a\": -1e999}", "invalid JSON: number out of range: -1e999" },
        { "ten thousand digits", "[" + longNumber + "]", nullptr },
        { "ten thousand digits with a fraction", "[0." + longNumber + "e99999]", nullptr },
        { "cut text", "{\"pathName\": ", nullptr },
        { "lone surrogate", "[\"\\ud800\"]", nullptr },
        { "bytes that are not UTF-8", "[\"\xff\xfe\"]", nullptr },
        { "control character in a text", "[\"a\nb\"]", nullptr },
        { "empty", "", nullptr },
        { "trailing text", "[1] [2]", nullptr },
        { "deep arrays", nested(55000, '[', ']'), "invalid JSON: nested deeper than 256 levels" },
        { "deep objects", nestedObjects(100000), "invalid JSON: nested deeper than 256 levels" },
    };
    for (const Case& c : cases) {
        const Result<Json> parsed = parseJsonText(c.text);
        ASSERT_FALSE(parsed.ok()) << c.name;
        const QString error = parsed.error();
        EXPECT_TRUE(error.startsWith(QStringLiteral("invalid JSON: "))) << c.name << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(u'\n')) << c.name;
        EXPECT_LT(error.size(), 160) << c.name << ": " << error.left(200).toStdString();
        if (c.error) {
            EXPECT_EQ(error.toStdString(), c.error) << c.name;
        }
    }
}

TEST(JsonText, NestingUpTo256LevelsIsRead)
{
    EXPECT_TRUE(parseJsonText(nested(256, '[', ']')).ok());
    EXPECT_TRUE(parseJsonText(nestedObjects(256)).ok());
    EXPECT_FALSE(parseJsonText(nested(257, '[', ']')).ok());
    EXPECT_FALSE(parseJsonText(nestedObjects(257)).ok());
    // Brackets inside texts are not nesting.
    EXPECT_TRUE(parseJsonText("[\"" + QByteArray(1000, '[') + "\"]").ok());
}

TEST(JsonText, AKeyGivenTwiceIsRefusedWithItsPathOrTheLaterValueTakesItsPlace)
{
    // An object of many keys finds its keys through an index: the same answers as a small one.
    QByteArray many = "{";
    for (int i = 0; i < 1000; ++i)
        many += "\"k" + QByteArray::number(i) + "\": " + QByteArray::number(i) + ",";
    struct Case {
        const char* name;
        QByteArray text;
        const char* refused;   // the error when duplicates are refused
        const char* laterWins; // the value as written back when the later one wins
    };
    const Case cases[] = {
        { "at the root", R"({"a": 1, "b": 2, "a": 3})", "a: duplicate key", R"({"a":3,"b":2})" },
        { "deep inside arrays", R"({"m": [{"s": [{}, {"x": 1, "x": 2}]}]})", "m[0].s[1].x: duplicate key",
          R"({"m":[{"s":[{},{"x":2}]}]})" },
        { "same key in two objects", R"([{"a": 1}, {"a": 2}])", nullptr, R"([{"a":1},{"a":2}])" },
        { "in a large object", many + R"("k999": "again"})", "k999: duplicate key", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Json> refused = parseJsonText(c.text, DuplicateKeys::refused);
        if (c.refused) {
            EXPECT_EQ(refused.error().toStdString(), c.refused);
        } else {
            EXPECT_TRUE(refused.ok()) << refused.error().toStdString();
        }
        const Result<Json> later = parseJsonText(c.text);
        ASSERT_TRUE(later.ok()) << later.error().toStdString();
        if (c.laterWins) {
            EXPECT_EQ(later->dump(), c.laterWins);
        }
    }
    const Result<Json> large = parseJsonText(many + R"("k3": "again", "last": true})");
    ASSERT_TRUE(large.ok());
    EXPECT_EQ(large->size(), 1001u);
    EXPECT_EQ(large->at("k3"), "again");
    EXPECT_EQ(large->begin().key(), "k0") << "the keys keep the order of the text";
}

// The readers of whole files that go through the parser never abort either.
TEST(JsonText, DocumentAndSessionReadersGiveTheSameLine)
{
    const QByteArray deepAbout = "{\"about\": " + nested(55000, '[', ']') + "}";
    EXPECT_EQ(parseScoreDocument(deepAbout).error(), QStringLiteral("invalid JSON: nested deeper than 256 levels"));
    EXPECT_EQ(parseScoreDocument("{\"price\": 1e400}").error(), QStringLiteral("invalid JSON: number out of range: 1e400"));
    EXPECT_EQ(parseUserSession("{\"sections\": [1e400]}").error(), QStringLiteral("invalid JSON: number out of range: 1e400"));
}

} // namespace
} // namespace quorvel
