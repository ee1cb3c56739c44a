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
