// The practice log as a value: what a pass adds, its JSON form and what its reader refuses, the
// start of a week, and the CSV export.
#include "fixture.h"

#include "models/practice_log.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::parseJson;

// Feeds hand-made passes into a practice log and checks the totals, the JSON text, the reader's
// errors, the start of a week and the CSV rows. This fixed day is the default for each pass, so
// the results do not depend on the clock. The log files time by day, section and tempo, and the
// expected numbers follow from adding up the passes given in the same test.
const QDate kDay(2026, 3, 14);

// The played list holds pairs of tempo and milliseconds. Without a passTempo the time still
// counts, but no pass is added: 7000 ms at 88 gives 7000 ms and 0 passes.
PracticePass pass(const QString& section, QList<QPair<int, qint64>> played, std::optional<int> passTempo, bool clean,
                  const QDate& day = kDay)
{
    PracticePass p;
    p.movementKey = QStringLiteral("m1");
    p.sectionKey = section;
    p.day = day;
    p.playedMs = std::move(played);
    p.passTempo = passTempo;
    p.clean = clean;
    return p;
}

TEST(PracticeLog, PassesAddUpPerDaySectionAndTempo)
{
    PracticeLog log(QStringLiteral("score-1"));
    log.addPass(pass("a", { { 84, 20000 } }, 84, true));
    log.addPass(pass("a", { { 84, 20000 } }, 84, false));
    log.addPass(pass("a", { { 88, 7000 } }, std::nullopt, false));
    // A live tempo change: the time is split, the pass counts at the slower tempo.
    log.addPass(pass("a", { { 88, 9000 }, { 92, 9000 } }, 88, true));
    log.addPass(pass("b", { { 84, 15000 } }, 84, true, kDay.addDays(1)));
    // A ladder step adds neither time nor a pass. It joins the 92 entry that the live tempo change
    // has already made.
    log.addLadderStep(kDay, QStringLiteral("m1"), QStringLiteral("a"), 92);

    const SectionPractice& a = log.days().value(kDay).sections.value("a");
    ASSERT_EQ(a.tempos.size(), 3);
    // Fields in order: tempo, tuning, milliseconds, passes, clean passes, ladder steps. The two
    // passes at 84 give 20000 + 20000 ms, 2 passes and 1 clean; at 88 the time is 7000 + 9000 with
    // one pass.
    EXPECT_EQ(a.tempos[0], (TempoPractice { 84, std::nullopt, 40000, 2, 1, 0 }));
    EXPECT_EQ(a.tempos[1], (TempoPractice { 88, std::nullopt, 16000, 1, 1, 0 }));
    EXPECT_EQ(a.tempos[2], (TempoPractice { 92, std::nullopt, 9000, 0, 0, 1 }));
    EXPECT_EQ(a.playedMs(), 65000);
    EXPECT_EQ(a.passes(), 3);
    // 92 was played too, but has no clean pass, so 88 is the best.
    EXPECT_EQ(a.bestCleanTempo(), 88);

    EXPECT_EQ(log.playedMs(kDay, kDay), 65000);
    // Both ends of the range count: 65000 on the first day plus 15000 on the next.
    EXPECT_EQ(log.playedMs(kDay, kDay.addDays(1)), 80000);
    // Only section b was played on the later day, so a has no time in this range.
    EXPECT_EQ(log.playedMs(kDay.addDays(1), kDay.addDays(7), QStringLiteral("a")), 0);
    EXPECT_EQ(log.bestCleanTempo(QStringLiteral("a")), 88);
    // No clean pass gives no value rather than 0, both for a range without one and for an unknown
    // section.
    EXPECT_EQ(log.bestCleanTempo(QStringLiteral("a"), kDay.addDays(1), kDay.addDays(2)), std::nullopt);
    EXPECT_EQ(log.bestCleanTempo(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(log.daysPlayed(), (QList<QDate> { kDay, kDay.addDays(1) }));
    EXPECT_EQ(log.daysPlayed(QStringLiteral("b")), (QList<QDate> { kDay.addDays(1) }));
}

TEST(PracticeLog, JsonRoundTripKeepsEverythingInAFixedOrder)
{
    PracticeLog log(QStringLiteral("score-1"));
    // The faster tempo is logged first on purpose: the text below must still list 84 before 92.
    log.addPass(pass("a", { { 92, 61000 } }, 92, true));
    log.addPass(pass("a", { { 84, 1000 } }, std::nullopt, false));
    PracticePass tuned = pass("a", { { 84, 500 } }, 84, true, kDay.addDays(2));
    tuned.tuningHz = 442;
    log.addPass(tuned);

    const QByteArray text = QByteArray::fromStdString(log.toJson().dump());
    // The whole text is compared, so key order counts as well as values. An unset tuning is
    // written as null, and the day between the two played ones does not appear.
    EXPECT_EQ(text,
              R"({"version":1,"scoreId":"score-1","days":[)"
              R"({"date":"2026-03-14","sections":[{"sectionKey":"a","movementKey":"m1","tempos":[)"
              R"({"tempo":84,"tuning":null,"playedMs":1000,"passes":0,"cleanPasses":0,"ladderSteps":0},)"
              R"({"tempo":92,"tuning":null,"playedMs":61000,"passes":1,"cleanPasses":1,"ladderSteps":0}]}]},)"
              R"({"date":"2026-03-16","sections":[{"sectionKey":"a","movementKey":"m1","tempos":[)"
              R"({"tempo":84,"tuning":442,"playedMs":500,"passes":1,"cleanPasses":1,"ladderSteps":0}]}]}]})");
    const Result<PracticeLog> read = PracticeLog::fromJson(parseJson(text.constData()));
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(*read, log);
    // The tempo scaled by the tuning against 440: 84 * 442 / 440 is about 84.38.
    EXPECT_DOUBLE_EQ(read->days().last().sections.value("a").tempos[0].effectiveTempo(), 84.0 * 442 / 440);
}

TEST(PracticeLog, ReaderRefusesWhatItDidNotWrite)
{
    // Wraps one tempo entry in an otherwise valid log, so an error can only come from the entry
    // itself.
    const auto withEntry = [](const char* entry) {
        return std::string(R"({"version":1,"scoreId":"s","days":[{"date":"2026-03-14","sections":[)"
                           R"({"sectionKey":"a","movementKey":"m","tempos":[)") + entry + "]}]}]}";
    };
    const std::string good = R"({"tempo":84,"tuning":null,"playedMs":1,"passes":2,"cleanPasses":1,"ladderSteps":0})";
    struct Case {
        std::string json;
        const char* error;
    };
    // An empty error means the log is accepted, and the first case shows that the wrapper and the
    // good entry pass. The others break one rule each. The limit on cleanPasses is the entry's own
    // number of passes, so 2 clean out of 1 gives "expected 0 to 1"; 86400000 ms is one full day.
    // Giving the good entry twice breaks the ascending order, since 84 does not come after 84.
    const Case cases[] = {
        { withEntry(good.c_str()), "" },
        // A log without the tuning key, as an earlier writer could have left it, reads as 440.
        { withEntry(R"({"tempo":84,"playedMs":1,"passes":0,"cleanPasses":0,"ladderSteps":0})"), "" },
        { R"({"version":2,"scoreId":"s","days":[]})", "version: version 2 is newer than this program reads (1)" },
        { R"({"version":0,"scoreId":"s","days":[]})", "version: expected 1 or more" },
        { R"({"scoreId":"s","days":[]})", "version: missing" },
        { R"({"version":1,"days":[]})", "scoreId: missing" },
        { R"([])", "expected object" },
        { R"({"version":1,"scoreId":"s","days":[{"date":"14.03.2026","sections":[]}]})",
          "days[0].date: expected a date as yyyy-MM-dd" },
        { R"({"version":1,"scoreId":"s","days":[{"date":"2026-03-14","sections":[]},{"date":"2026-03-14","sections":[]}]})",
          "days[1]: day given twice" },
        { withEntry(R"({"tempo":9,"tuning":null,"playedMs":1,"passes":0,"cleanPasses":0,"ladderSteps":0})"),
          "days[0].sections[0].tempos[0].tempo: expected 10 to 400" },
        { withEntry(R"({"tempo":84,"tuning":null,"playedMs":-1,"passes":0,"cleanPasses":0,"ladderSteps":0})"),
          "days[0].sections[0].tempos[0].playedMs: expected 0 to 86400000" },
        { withEntry(R"({"tempo":84,"tuning":null,"playedMs":1,"passes":1,"cleanPasses":2,"ladderSteps":0})"),
          "days[0].sections[0].tempos[0].cleanPasses: expected 0 to 1" },
        { withEntry(R"({"tempo":84,"tuning":1000,"playedMs":1,"passes":1,"cleanPasses":1,"ladderSteps":0})"),
          "days[0].sections[0].tempos[0].tuning: expected 400 to 480" },
        { withEntry(R"({"tempo":84,"tuning":null,"playedMs":1.5,"passes":1,"cleanPasses":1,"ladderSteps":0})"),
          "days[0].sections[0].tempos[0].playedMs: expected integer" },
        { withEntry((good + "," + good).c_str()), "days[0].sections[0].tempos[1]: expected tempos in ascending order, each once" },
    };
    for (const Case& c : cases) {
        const Result<PracticeLog> read = PracticeLog::fromJson(parseJson(c.json.c_str()));
        EXPECT_EQ(read.error().toStdString(), c.error) << c.json;
    }
}

TEST(PracticeLog, AWeekStartsOnTheLocalesFirstDay)
{
    struct Case {
        QDate day;
        Qt::DayOfWeek weekStart;
        QDate start;
    };
    // 2026-03-14 is a Saturday.
    const Case cases[] = {
        { QDate(2026, 3, 14), Qt::Monday, QDate(2026, 3, 9) },
        { QDate(2026, 3, 14), Qt::Sunday, QDate(2026, 3, 8) },
        { QDate(2026, 3, 14), Qt::Saturday, QDate(2026, 3, 14) },
        { QDate(2026, 3, 15), Qt::Monday, QDate(2026, 3, 9) },
        { QDate(2026, 3, 15), Qt::Sunday, QDate(2026, 3, 15) },
        { QDate(2026, 3, 16), Qt::Monday, QDate(2026, 3, 16) },
        // Across a year's end.
        { QDate(2027, 1, 1), Qt::Monday, QDate(2026, 12, 28) },
    };
    // The start is 0 to 6 days back, and a day that is itself the first of the week is its own
    // start. From Saturday the 14th, Monday is 5 days back and Sunday 6; from Friday 2027-01-01,
    // Monday is 4 days back, in the old year.
    for (const Case& c : cases)
        EXPECT_EQ(startOfWeek(c.day, c.weekStart), c.start) << c.day.toString(Qt::ISODate).toStdString() << " " << c.weekStart;
}

TEST(PracticeLog, CsvNamesTheScoresPartsAndKeepsFormulasOut)
{
    PracticeLog log(QStringLiteral("score-1"));
    log.addPass(pass("a", { { 84, 90000 } }, 84, true));
    log.addPass(pass("b", { { 88, 30000 } }, std::nullopt, false));
    // The score below has no section with this key, so the row shows the key itself where a name
    // would stand.
    log.addPass(pass("gone", { { 60, 6000 } }, 60, false));
    // Lands in the same row as the 30000 ms at 88, which has time but no pass.
    log.addLadderStep(kDay, QStringLiteral("m1"), QStringLiteral("b"), 88);

    Score score;
    Movement movement;
    movement.key = QStringLiteral("m1");
    movement.title = QStringLiteral("I. Allegro, ma non troppo");
    Section a;
    a.key = QStringLiteral("a");
    // The underscore comes out as a space in the export: "C 1".
    a.name = QStringLiteral("C_1");
    Section b;
    b.key = QStringLiteral("b");
    // A spreadsheet would run a cell that begins with "=". The export puts an apostrophe in front,
    // doubles the inner quotes and quotes the whole field.
    b.name = QStringLiteral("=HYPERLINK(\"x\")");
    movement.setupSections = { a, b };
    score.setupMovements = { movement };

    // Minutes have two decimals: 90000 ms is 1.50 and 6000 ms is 0.10. The movement title is
    // quoted because of its comma, an unset tuning is written as 440, and rows end in CR LF.
    EXPECT_EQ(practiceLogCsv(log, score).toStdString(),
              "Date,Movement,Section,Tempo (bpm),Tuning (Hz),Minutes,Passes,Clean passes,Ladder steps\r\n"
              "2026-03-14,\"I. Allegro, ma non troppo\",C 1,84,440,1.50,1,1,0\r\n"
              "2026-03-14,\"I. Allegro, ma non troppo\",\"'=HYPERLINK(\"\"x\"\")\",88,440,0.50,0,0,1\r\n"
              "2026-03-14,\"I. Allegro, ma non troppo\",gone,60,440,0.10,1,0,0\r\n");
    // Without a score there are no names to look up, so the movement and section keys are written
    // instead.
    EXPECT_TRUE(practiceLogCsv(log, std::nullopt).contains("2026-03-14,m1,a,84,440,1.50,1,1,0\r\n"));
}

} // namespace
} // namespace quorvel
