// The session record: the file-name stem, the timestamp text, the file's JSON form and the
// leniency of its "type".
#include "models/user_session.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Builds a time in the local zone, which is how timestamps without an offset are read.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// Restores the default locale when a test that changed it ends, also on failure.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved); }
    // The member initialiser runs before the constructor body, so this holds the old default by
    // the time setDefault replaces it.
    QLocale saved = QLocale();
};

// One row is used both under the normal locale and under the foreign ones.
struct StemCase {
    const char* name;
    QDateTime timestamp;
    const char* stem;
};

// Seconds are cut, not rounded, so 14:03:59.999 stays at 14_03. Separators, quotes, wildcards,
// spaces, tabs and no-break spaces each become one underscore without merging: in "a/b: c?" the
// colon and the space give two. Dots are kept.
const StemCase stemCases[] = {
    { "Evening run", local(2024, 5, 6, 14, 3, 59, 999), "Evening_run_May_6,_2024_14_03" },
    { "a/b: c?", local(2025, 3, 1, 9, 5), "a_b__c__Mar_1,_2025_09_05" },
    { R"(x\y<z>"q"|*)", local(2023, 12, 31, 0, 0), "x_y_z__q____Dec_31,_2023_00_00" },
    { "tab\there\u00a0nbsp", local(2026, 9, 10, 23, 59), "tab_here_nbsp_Sep_10,_2026_23_59" },
    { "..", local(2024, 1, 2, 7, 8), ".._Jan_2,_2024_07_08" },
};

TEST(SessionFileName, StemFromNameAndMinuteOfSaving)
{
    for (const StemCase& c : stemCases)
        EXPECT_EQ(sessionFileStem(QString::fromUtf8(c.name), c.timestamp), QString::fromUtf8(c.stem)) << c.name;
    // The full file name puts the stored type name in front of the stem and .json behind it, so a
    // practice and a performance saved under one name in the same minute do not collide.
    EXPECT_EQ(sessionFileName(SessionType::practice, sessionFileStem("Evening run", local(2024, 5, 6, 14, 3))),
              "practice_Evening_run_May_6,_2024_14_03.json");
    EXPECT_EQ(sessionFileName(SessionType::practice, sessionFileStem("a/b: c?", local(2025, 3, 1, 9, 5))),
              "practice_a_b__c__Mar_1,_2025_09_05.json");
    EXPECT_EQ(sessionFileName(SessionType::performance, "x"), "performance_x.json");
}

// A stem that followed the locale would spell May as Mai in German, and the same session would get
// a different file name on another machine.
TEST(SessionFileName, MonthNamesDoNotFollowTheUserLocale)
{
    for (QLocale::Language language : { QLocale::German, QLocale::French, QLocale::Japanese }) {
        // Lives for one pass of the loop, so each language starts from the restored default.
        const DefaultLocale guard { QLocale(language) };
        for (const StemCase& c : stemCases)
            EXPECT_EQ(sessionFileStem(QString::fromUtf8(c.name), c.timestamp), QString::fromUtf8(c.stem))
                << QLocale::languageToString(language).toStdString() << " " << c.name;
        EXPECT_EQ(formatSessionTimestamp(local(2024, 5, 6, 14, 3, 7, 250)), "2024-05-06T14:03:07.250");
    }
}

// Writing uses exactly three fraction digits and no offset. Reading accepts more: a space in place
// of the T, no seconds, shorter or longer fractions, and a zone.
TEST(SessionTimestamp, WrittenWithMillisecondsReadWithAnyFraction)
{
    EXPECT_EQ(formatSessionTimestamp(local(2024, 5, 6, 14, 3)), "2024-05-06T14:03:00.000");
    EXPECT_EQ(formatSessionTimestamp(local(2024, 5, 6, 14, 3, 7, 250)), "2024-05-06T14:03:07.250");

    struct Case {
        const char* text;
        std::optional<QDateTime> time;
    };
    // 14:03:07.123 UTC and 16:03:07.123+02:00 are the same moment, so both zoned rows expect this
    // value, turned into local time.
    const QDateTime utc(QDate(2024, 5, 6), QTime(14, 3, 7, 123), QTimeZone::utc());
    const Case cases[] = {
        { "2024-05-06T14:03:07", local(2024, 5, 6, 14, 3, 7) },
        { "2024-05-06T14:03:07.5", local(2024, 5, 6, 14, 3, 7, 500) },
        { "2024-05-06T14:03:07.123", local(2024, 5, 6, 14, 3, 7, 123) },
        // Microseconds are cut to the millisecond, never carried into the next second.
        { "2024-05-06T14:03:59.999999", local(2024, 5, 6, 14, 3, 59, 999) },
        { "2024-05-06 14:03:07.123456", local(2024, 5, 6, 14, 3, 7, 123) },
        { "2024-05-06T14:03", local(2024, 5, 6, 14, 3) },
        { "2024-05-06T14:03:07.123456Z", utc.toLocalTime() },
        { "2024-05-06T16:03:07.123+02:00", utc.toLocalTime() },
        { "2024-02-30T14:03:07", std::nullopt },
        { "2024-05-06T25:03:07", std::nullopt },
        { "2024-05-06", std::nullopt },
        { "yesterday", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> parsed = parseSessionTimestamp(QString::fromUtf8(c.text));
        // Stops at a mismatch, so that the dereference below happens only where both sides hold a
        // time. Impossible dates such as 30 February are refused, not moved into March, and a date
        // without a time is not enough.
        ASSERT_EQ(parsed.has_value(), c.time.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(*parsed, *c.time) << c.text;
        }
    }
}

// The first section sets most of its fields, the second only its key and default tempo, so the
// written text shows both given values and defaults. The second has no layer list, which differs
// from an empty one.
UserSession sampleSession()
{
    SectionPrefs first;
    first.sectionKey = "a1";
    first.defaultTempo = 60;
    first.userTempo = 65;
    first.autoContinue = true;
    first.sectionVolume = 1.5;
    first.layers = QList<Layer> { { "s", 1.0 }, { "hn", 1.0 } };
    first.looped = true;
    SectionPrefs second;
    second.sectionKey = "c2";
    second.defaultTempo = 72;
    return UserSession { "Evening run", local(2024, 5, 6, 14, 3, 7, 250), "score-1", SessionType::performance,
                         { first, second }, std::nullopt };
}

TEST(UserSessionJson, CompactTextInFixedKeyOrderAndBack)
{
    // The text is matched in full, since the key order and the explicit nulls belong to the file
    // format. The missing layersEnabled leaves no key behind.
    const UserSession session = sampleSession();
    const QByteArray text = userSessionText(session);
    EXPECT_EQ(text.toStdString(),
              R"({"name":"Evening run","timestamp":"2024-05-06T14:03:07.250","scoreId":"score-1","type":"performance",)"
              R"("sections":[{"sectionKey":"a1","defaultTempo":60,"userTempo":65,"userLayerTempo":null,"autoContinue":true,)"
              R"("sectionVolume":1.5,"muted":false,"looped":true,"layers":[{"layerName":"s","volume":1.0},)"
              R"({"layerName":"hn","volume":1.0}]},{"sectionKey":"c2","defaultTempo":72,"userTempo":null,)"
              R"("userLayerTempo":null,"autoContinue":null,"sectionVolume":1.0,"muted":false,"looped":false,"layers":null}]})");

    const Result<UserSession> back = parseUserSession(text);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    UserSession expected = session;
    // An absent layer list is read back as an empty one.
    expected.sections[1].layers = QList<Layer>();
    EXPECT_EQ(*back, expected);
    // The stem is made from the name and the timestamp read back; the 7.25 seconds play no part in
    // it.
    EXPECT_EQ(back->stem(), "Evening_run_May_6,_2024_14_03");
}

// An unknown switch must stay unknown after saving and loading; writing false for it would turn a
// missing answer into a choice.
TEST(UserSessionJson, TheLayerSwitchComesLastAndIsKeptWhenKnown)
{
    for (const std::optional<bool> layers : { std::optional<bool>(true), std::optional<bool>(false), std::optional<bool>() }) {
        SCOPED_TRACE(layers ? (*layers ? "on" : "off") : "unknown");
        UserSession session = sampleSession();
        session.layersEnabled = layers;
        const QByteArray text = userSessionText(session);
        // With the switch unknown, the sections array is the last value and the text ends in "]}";
        // otherwise the switch follows that array.
        EXPECT_EQ(text.endsWith(QByteArrayLiteral("]}")), !layers);
        if (layers) {
            EXPECT_TRUE(text.endsWith(*layers ? QByteArrayLiteral("],\"layersEnabled\":true}") : QByteArrayLiteral("],\"layersEnabled\":false}")));
        }
        const Result<UserSession> back = parseUserSession(text);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back->layersEnabled, layers);
    }
}

// Only the type is lenient: a missing, unknown, wrongly cased or non-text type reads as practice,
// so that the session can still be opened. Name, timestamp, scoreId and sections are required, and
// an error inside a section names its index.
TEST(UserSessionJson, RequiredKeysAndLenientType)
{
    struct Case {
        const char* json;
        const char* error; // empty when the session is read
        // Compared only when the session is read, so refused rows leave it as {}.
        SessionType type;
    };
    const Case cases[] = {
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","type":"performance","sections":[]})", "",
          SessionType::performance },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","type":"Performance","sections":[]})", "",
          SessionType::practice },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","type":"rehearsal","sections":[]})", "",
          SessionType::practice },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","type":3,"sections":[]})", "",
          SessionType::practice },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","sections":[]})", "", SessionType::practice },
        { R"({"timestamp":"2024-05-06T14:03:00.000","scoreId":"s","sections":[]})", "name: missing", {} },
        { R"({"name":"n","timestamp":"May 6","scoreId":"s","sections":[]})", "timestamp: expected ISO-8601 date-time", {} },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":7,"sections":[]})", "scoreId: expected text", {} },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","sections":{}})", "sections: expected array", {} },
        { R"({"name":"n","timestamp":"2024-05-06T14:03:00.000","scoreId":"s","sections":[{"sectionKey":"a"}]})",
          "sections[0].defaultTempo: missing", {} },
        { R"([1,2])", "expected object", {} },
    };
    for (const Case& c : cases) {
        const Result<UserSession> session = parseUserSession(c.json);
        EXPECT_EQ(session.error().toStdString(), c.error) << c.json;
        if (session) {
            EXPECT_EQ(session->type, c.type) << c.json;
        }
    }
    // Only the start is compared, because the rest of the message describes where parsing stopped.
    EXPECT_TRUE(parseUserSession("{\"name\":").error().startsWith("invalid JSON: "));
}

} // namespace
} // namespace quorvel
