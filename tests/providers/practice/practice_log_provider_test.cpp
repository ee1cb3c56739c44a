// The practice log holder on the playlist holder in virtual time (a simulated engine that keeps
// time): what each way of playing a section counts, the clean-pass rule, the day and the week in
// the performer's time zone, one write per section change, and a log that cannot be read.
#include "../playlist/playlist_fixture.h"

#include "providers/practice/practice_log_provider.h"

#include "support/files.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>

using namespace quorvel;
using namespace quorvel::test;
using std::chrono::milliseconds;

namespace {

// A store that counts its writes and can fill the disk.
class CountingStore final : public PracticeLogStore {
public:
    using PracticeLogStore::PracticeLogStore;
    // Counts the call before it looks at `full`, so a write that fails is counted as well.
    // waitForWrites() relies on this: the full-disk test waits for a write that never reaches the
    // disk.
    Result<void> write(const PracticeLog& log) const override
    {
        ++writes;
        if (full)
            return fail(QStringLiteral("the disk is full"));
        return PracticeLogStore::write(log);
    }
    // Mutable because write() is const. Atomic, as is `full`, so that the test can read or set it
    // while a write is under way on another thread.
    mutable std::atomic<int> writes { 0 };
    std::atomic<bool> full { false };
};

// 2026-03-14 12:00 UTC.
const qint64 kNoonUtcMs = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();

// A session of one movement with the practice log following it; the wall clock runs with the
// virtual one from `startUtcMs`.
struct Practice : PlaylistHarness {
    // The log's clock is startUtcMs plus the scheduler's virtual time, so advancing the scheduler
    // by 20 s also moves the wall clock by 20 s and can carry it past midnight. The session is
    // started and its movement chosen before the log is loaded, and the load is awaited, so a test
    // can play at once.
    explicit Practice(const QList<SectionPlan>& sections, std::optional<int> renderTail = std::nullopt,
                      qint64 startUtcMs = kNoonUtcMs)
        : store(directory.path() + QStringLiteral("/root"))
        , log(provider, backend, store, scheduler,
              [this, startUtcMs] { return QDateTime::fromMSecsSinceEpoch(startUtcMs + scheduler.nowMs()); })
    {
        movement = makeMovement("m1", 1, sections, "score-1", renderTail);
        score = makeScore("score-1", { movement });
        // load() below is given no title, yet the message about a failed save is expected to name
        // "Test Concerto". The title therefore has to be set before the session starts with this
        // score.
        score.shortTitle = QStringLiteral("Test Concerto");
        provideFiles(score);
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        wait(log.load(QStringLiteral("score-1")));
    }

    void enter() { provider.startOrContinue(); }
    void stop() { provider.stop(); }

    // What the log holds of a section, per tempo: {tempo: {played ms, passes, clean passes}}.
    struct Figures {
        qint64 playedMs;
        int passes;
        int clean;
        // Lets whole maps be compared, so a tempo too many in the log fails a test just as a wrong
        // figure does.
        bool operator==(const Figures&) const = default;
    };
    // Adds up the entries of all days by recorded tempo alone; entries of one tempo that differ in
    // day or tuning fall together. A section that was never played, or a score without a log,
    // gives an empty map, which is what the cases expecting `{}` compare with.
    std::map<int, Figures> of(const QString& sectionKey)
    {
        // Must come before the log is read, so that what was just played is in it. It also means
        // that calling of() is not a neutral look at the log.
        log.finish();
        std::map<int, Figures> out;
        const PracticeLog* kept = log.log(QStringLiteral("score-1"));
        if (!kept)
            return out;
        for (const PracticeDay& day : kept->days()) {
            for (const TempoPractice& entry : day.sections.value(sectionKey).tempos) {
                Figures& figures = out[entry.tempo];
                figures.playedMs += entry.playedMs;
                figures.passes += entry.passes;
                figures.clean += entry.cleanPasses;
            }
        }
        return out;
    }

    // Spins the event loop until the store has begun its `count`th write.
    void waitForWrites(int count)
    {
        // This limit is real time, not virtual: after ten seconds the loop gives up without
        // failing, and the caller's check of `writes` has to notice. Since a write is counted as
        // it begins, it may still be running on return; callers that need its result call
        // log.finish() or go on spinning the event loop.
        QElapsedTimer clock;
        clock.start();
        // A write asked for while the one before still ran starts once that one has ended, on
        // the virtual clock.
        while (store.writes < count && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Moves no time forward, but runs what is already due on the virtual clock. Without it
            // a write held back behind an earlier one would never begin, as processEvents() alone
            // does not drive the scheduler.
            scheduler.advance(0);
        }
        QCoreApplication::processEvents();
    }

    // Declared before `log`, which holds on to it: members are built in this order and destroyed
    // in reverse, so the store outlives the log that writes to it.
    CountingStore store;
    PracticeLogProvider log;
    Movement movement;
    Score score;
};

using Figures = Practice::Figures;
using ByTempo = std::map<int, Figures>;

} // namespace

// Each case plays in a fresh Practice and lists what every section of interest must hold
// afterwards. A section missing from `expected` is not checked, so one that must stay empty has to
// be listed with `{}`.
TEST(PracticeLog, WhatEachWayOfPlayingASectionCounts)
{
    struct Case {
        const char* name;
        QList<SectionPlan> sections;
        std::optional<int> renderTail;
        std::function<void(Practice&)> play;
        std::map<QString, ByTempo> expected;
    };
    // The plan's values go by position: key, length in ms, marker in ms, auto-continue, looped,
    // skipped. The marker and auto-continue are passed as nullopt where a later value is needed
    // without them.
    const SectionPlan plain("a", 30000);
    const SectionPlan next("b", 30000);
    const SectionPlan continuing("a", 30000, 25000, true);
    const SectionPlan looped("a", 30000, std::nullopt, std::nullopt, true);
    const SectionPlan loopedWithMarker("a", 30000, 25000, true, true);
    const SectionPlan skipped("b", 30000, std::nullopt, std::nullopt, false, true);
    // The 26 s run one second past the marker at 25 s, so the section that follows shows up with
    // 1000 ms and no pass.
    const auto inPerformanceMode = [](Practice& p) {
        p.provider.setPerformanceMode(true);
        p.enter();
        p.scheduler.advance(26000);
        p.stop();
    };
    // A tail of 4 s on a 30 s recording begins at 26 s: a stop at 27 s makes a whole pass, one at
    // 25 s does not. The loop case crosses its loop point at 30, 60 and 90 s, which gives three
    // passes; the last 5 s of its 95 s add time only. Waiting for 40 s on a 30 s recording adds
    // just the 30 s that sounded.
    const Case cases[] = {
        { "stopped early: time, no pass", { plain, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(10000); p.stop(); },
          { { "a", { { 60, { 10000, 0, 0 } } } } } },
        { "stopped in the tail: a whole pass", { plain, next }, 4,
          [](Practice& p) { p.enter(); p.scheduler.advance(27000); p.stop(); },
          { { "a", { { 60, { 27000, 1, 1 } } } } } },
        { "stopped before the tail: no pass", { plain, next }, 4,
          [](Practice& p) { p.enter(); p.scheduler.advance(25000); p.stop(); },
          { { "a", { { 60, { 25000, 0, 0 } } } } } },
        { "continued at the marker", { continuing, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(26000); p.stop(); },
          { { "a", { { 60, { 25000, 1, 1 } } } }, { "b", { { 60, { 1000, 0, 0 } } } } } },
        { "continued by the key in the last five seconds", { plain, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(26000); p.enter(); p.scheduler.advance(2000); p.stop(); },
          { { "a", { { 60, { 26000, 1, 1 } } } }, { "b", { { 60, { 2000, 0, 0 } } } } } },
        { "continued again by a doubled press right after continuing: no pass", { plain, next, SectionPlan("c", 30000) }, {},
          [](Practice& p) {
              // The first press comes at 26 s, within the last five seconds, and completes a. The
              // second comes 8 ms into b and still moves on to c, so b keeps its 8 ms but must not
              // gain a pass.
              p.enter();
              p.scheduler.advance(26000);
              p.enter();
              p.scheduler.advance(8);
              p.enter();
              p.scheduler.advance(1000);
              p.stop();
          },
          { { "a", { { 60, { 26000, 1, 1 } } } }, { "b", { { 60, { 8, 0, 0 } } } }, { "c", { { 60, { 1000, 0, 0 } } } } } },
        { "skipped to the next section in the middle: no pass", { plain, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(10000); p.provider.skipToNextSection(); p.scheduler.advance(500); p.stop(); },
          { { "a", { { 60, { 10000, 0, 0 } } } }, { "b", { { 60, { 500, 0, 0 } } } } } },
        { "played to the end of the playlist", { plain }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(31000); },
          // The last section stops within a frame after 100 ms before its end.
          { { "a", { { 60, { 29904, 1, 1 } } } } } },
        { "left waiting after its recording ended: the time it sounded", { plain, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(40000); p.stop(); },
          { { "a", { { 60, { 30000, 1, 1 } } } } } },
        { "looped: a pass at every loop point", { looped, next }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(95000); p.stop(); },
          { { "a", { { 60, { 95000, 3, 3 } } } } } },
        { "looped in performance mode: played once, then on", { loopedWithMarker, next }, {}, inPerformanceMode,
          { { "a", { { 60, { 25000, 1, 1 } } } }, { "b", { { 60, { 1000, 0, 0 } } } } } },
        { "a skipped section is passed over and counts nothing", { continuing, skipped, SectionPlan("c", 30000) }, {},
          [](Practice& p) { p.enter(); p.scheduler.advance(26000); p.stop(); },
          { { "a", { { 60, { 25000, 1, 1 } } } }, { "b", {} }, { "c", { { 60, { 1000, 0, 0 } } } } } },
        { "a skipped section plays in performance mode", { continuing, skipped, SectionPlan("c", 30000) }, {}, inPerformanceMode,
          { { "a", { { 60, { 25000, 1, 1 } } } }, { "b", { { 60, { 1000, 0, 0 } } } } } },
        { "moved back within: whole, not clean", { plain, next }, {},
          [](Practice& p) {
              // Time is counted as it sounds, not by position: 20 s before the move and 21 s after
              // it make 41 s. The position is then 5 + 21 = 26 s, within the last five seconds, so
              // the key continues and the pass is whole. Stopping at once leaves b without time.
              p.enter();
              p.scheduler.advance(20000);
              p.provider.seek(milliseconds(5000));
              p.scheduler.advance(21000);
              p.enter();
              p.stop();
          },
          { { "a", { { 60, { 41000, 1, 0 } } } } } },
        { "moved forward within: whole, not clean", { plain, next }, {},
          [](Practice& p) {
              // Only what sounded counts: 5 s and 6 s make 11 s, and the 15 s jumped over are left
              // out. The position ends at 20 + 6 = 26 s, so the key continues here too.
              p.enter();
              p.scheduler.advance(5000);
              p.provider.seek(milliseconds(20000));
              p.scheduler.advance(6000);
              p.enter();
              p.stop();
          },
          { { "a", { { 60, { 11000, 1, 0 } } } } } },
        { "at another recorded tempo", { plain, next }, {},
          [](Practice& p) {
              // The tempo is stored first and the movement chosen again after it, so that the
              // section starts with its recording at 75. The 30 s that follow outlast its 24 s,
              // and the 6 s of silence are not counted.
              wait(p.provider.setUserTempo(75, "a"));
              p.provider.setMovementIndexByKey("m1");
              p.enter();
              p.scheduler.advance(30000);
              p.stop();
          },
          // The recording at 75 lasts 60/75 of the one at 60.
          { { "a", { { 75, { 24000, 1, 1 } } } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Practice practice(c.sections, c.renderTail);
        c.play(practice);
        for (const auto& [key, figures] : c.expected)
            EXPECT_EQ(practice.of(key), figures) << key.toStdString();
    }
}

TEST(PracticeLog, APassAtTwoTemposCountsOnceAtTheSlowerAndSplitsItsTime)
{
    Practice practice({ { "a", 30000 }, { "b", 30000 } });
    // The test emits the tempo signal itself rather than asking for a change during play, which
    // would land on a later beat. The split therefore falls exactly at 12 s.
    practice.enter();
    practice.scheduler.advance(12000);
    // A live change, as the playlist tells it: the recording at 75 takes over where the music stands (12 s at 60 is
    // 9.6 s at 75), and the pass goes on to its end at 75.
    emit practice.provider.tempoChanged("a", 60, 75, practice.backend.currentFrame(), 24);
    // The recording at 75 lasts 24 s: 14.4 s more reach its end; the change of another section
    // changes nothing.
    practice.scheduler.advance(15000);
    // Were this taken for a change of a, the rest of its time would be booked at 60 and the split
    // below would no longer be 12000 and 14400.
    emit practice.provider.tempoChanged("other", 75, 60, practice.backend.currentFrame(), 30);
    practice.stop();
    EXPECT_EQ(practice.of("a"), (ByTempo { { 60, { 12000, 1, 1 } }, { 75, { 14400, 0, 0 } } }));

    // Back down: the pass counts at 60 again; the time at 75 stays where it was heard.
    Practice down({ { "a", 30000 }, { "b", 30000 } });
    wait(down.provider.setUserTempo(75, "a"));
    down.provider.setMovementIndexByKey("m1");
    down.enter();
    down.scheduler.advance(8000);
    emit down.provider.tempoChanged("a", 75, 60, down.backend.currentFrame(), 10);
    // 8 s at 75 is 10 s at 60: 20 s more reach the end of the 30 s recording.
    down.scheduler.advance(21000);
    down.stop();
    EXPECT_EQ(down.of("a"), (ByTempo { { 60, { 20000, 1, 1 } }, { 75, { 8000, 0, 0 } } }));
}

TEST(PracticeLog, ThePreviewOfTheScoreScreenIsNoPractice)
{
    Practice practice({ { "a", 30000 }, { "b", 30000 } });
    // playSection() is the preview's way in, as opposed to startOrContinue(). The 31 s outlast the
    // whole section, so had the log followed it, both time and a pass would show.
    wait(practice.provider.playSection(practice.movement.setupSections.at(0)));
    practice.scheduler.advance(31000);
    practice.stop();
    EXPECT_TRUE(practice.of("a").empty());
    EXPECT_TRUE(practice.log.log("score-1")->isEmpty());
}

TEST(PracticeLog, OneWritePerSectionChangeAndNoneForAMove)
{
    Practice practice({ { "a", 30000, std::nullopt, std::nullopt, true }, { "b", 30000 } });
    // A ladder step taken at the loop point, as the tempo ladder takes it: the same write.
    QObject::connect(&practice.provider, &PlaylistProvider::sectionStarted, &practice.log, [&practice] {
        // The time condition leaves out the first start at 0 s, and position 0 leaves out a start
        // elsewhere in the section. What remains are the two loop points, hence two ladder steps
        // in the stored entry.
        if (practice.provider.transport().currentPosition().count() == 0 && practice.scheduler.nowMs() >= 30000)
            emit practice.provider.ladderStepped("a", 56, 60, 2, practice.backend.currentFrame());
    });
    practice.enter();
    // On the clock: 10 s played, back to position 2 s, then 1 s more, which is position 3 s at 11
    // s. The end of the 30 s section is 27 s away, at 38 s, so the advance of 27.5 s ends half a
    // second into the second pass. The next loop point comes at 68 s and the stop at 68.5 s.
    practice.scheduler.advance(10000);
    practice.provider.seek(milliseconds(2000));
    practice.scheduler.advance(1000);
    // Gives a write wrongly started by the move time to show itself; checking for zero straight
    // away could pass too early.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(practice.store.writes, 0);
    // The loop point, 30 s after the move back.
    practice.scheduler.advance(27500);
    practice.waitForWrites(1);
    EXPECT_EQ(practice.store.writes, 1);
    practice.scheduler.advance(30000);
    practice.waitForWrites(2);
    EXPECT_EQ(practice.store.writes, 2);
    practice.stop();
    practice.scheduler.advance(0);
    practice.waitForWrites(3);
    // The count is checked after finish(), so it also shows that finishing adds no fourth write.
    practice.log.finish();
    EXPECT_EQ(practice.store.writes, 3);

    // Read back from the disk rather than from the log in memory, so this checks what the three
    // writes left there.
    const Result<PracticeLogStore::Read> stored = practice.store.read("score-1");
    ASSERT_TRUE(stored);
    const TempoPractice entry = stored->log.days().first().sections.value("a").tempos.first();
    // Two loop points were reached. The first pass had the move back in it and is not clean; the
    // second ran through undisturbed.
    EXPECT_EQ(entry.passes, 2);
    EXPECT_EQ(entry.cleanPasses, 1);
    EXPECT_EQ(entry.ladderSteps, 2);
    // Sounding all along: a move is no pause.
    EXPECT_EQ(entry.playedMs, 68500);
}

// A pass belongs whole to the day on which it starts. In New York the first pass runs 10 s before
// midnight and 10 s after it, yet its 20 s all go to Saturday. A week starting on Monday holds
// both days, 40 s; one starting on Sunday holds the second pass alone, 20 s. In UTC and Auckland
// both passes start on Sunday.
TEST(PracticeLog, TheDayAndTheWeekAreThePerformers)
{
    struct Case {
        const char* timeZone;
        Qt::DayOfWeek weekStart;
        QList<QDate> days;
        qint64 thisWeekMs;
    };
    // The first pass starts at 03:59:50 UTC on Sunday 15 March 2026 and lasts 20 s, the second
    // 20 s later: at 23:59:50 on Saturday the 14th in New York, the next one on Sunday.
    const Case cases[] = {
        { "America/New_York", Qt::Monday, { QDate(2026, 3, 14), QDate(2026, 3, 15) }, 40000 },
        { "America/New_York", Qt::Sunday, { QDate(2026, 3, 14), QDate(2026, 3, 15) }, 20000 },
        { "UTC", Qt::Sunday, { QDate(2026, 3, 15) }, 40000 },
        { "Pacific/Auckland", Qt::Monday, { QDate(2026, 3, 15) }, 40000 },
    };
    // A null value means that TZ was not set, which is not the same as set but empty; the end of
    // the test restores either state.
    const QByteArray oldZone = qgetenv("TZ");
    const qint64 start = QDateTime(QDate(2026, 3, 15), QTime(3, 59, 50), Qt::UTC).toMSecsSinceEpoch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeZone);
        qputenv("TZ", c.timeZone);
        // The C library takes up the new TZ with this call. It has to happen before Practice is
        // built and plays, as the local day is worked out from the zone.
        tzset();
        Practice practice({ { "a", 20000, std::nullopt, std::nullopt, true }, { "b", 20000 } }, std::nullopt, start);
        practice.log.setWeekStart(c.weekStart);
        practice.enter();
        // Exactly two passes of 20 s. The third begins at this very moment and is stopped without
        // any time.
        practice.scheduler.advance(40000);
        practice.stop();
        practice.log.finish();
        const PracticeLog* log = practice.log.log("score-1");
        ASSERT_TRUE(log);
        EXPECT_EQ(log->daysPlayed(), c.days);
        EXPECT_EQ(practice.log.sectionFigures("score-1", "a").playedMsThisWeek, c.thisWeekMs);
        EXPECT_EQ(practice.log.sectionFigures("score-1", "a").bestCleanTempo, 60);
    }
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    // Changing the variable back is not enough: the process would keep the last case's zone for
    // the tests that follow.
    tzset();
}

TEST(PracticeLog, AnUnreadableLogIsSetAsideAndSaidAndAFailedWriteIsKept)
{
    QTemporaryDir directory;
    const QString root = directory.path() + QStringLiteral("/root");
    // Has to lie where the store looks for this score's log before load() is called.
    makeFile(root + QStringLiteral("/score-1/practice_log.json"), "not a log");
    PlaylistHarness harness;
    CountingStore store(root);
    PracticeLogProvider log(harness.provider, harness.backend, store, harness.scheduler);
    QSignalSpy problems(&log, &PracticeLogProvider::problemRaised);
    // No session runs on this harness, so the title for the message is handed over here.
    wait(log.load(QStringLiteral("score-1"), QStringLiteral("Test Concerto")));
    ASSERT_EQ(problems.size(), 1);
    const QString text = problems.at(0).at(0).toString();
    // What follows "unreadable-" in the file name is left open, so the text is checked by its
    // beginning and its end.
    EXPECT_TRUE(text.startsWith("The practice log of Test Concerto could not be read. It was kept as practice_log.json.unreadable-"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(" and a new log was started.")) << text.toStdString();
    ASSERT_TRUE(log.log("score-1"));
    EXPECT_TRUE(log.log("score-1")->isEmpty());
    // The one file is the copy set aside: the new, empty log exists in memory and is not written
    // until something changes.
    EXPECT_EQ(QDir(root + "/score-1").entryList(QDir::Files).size(), 1);

    // A full disk: the window is told, the log stays in memory and is written with the next
    // change.
    Practice practice({ { "a", 30000 }, { "b", 30000 } });
    QSignalSpy failures(&practice.log, &PracticeLogProvider::problemRaised);
    practice.store.full = true;
    practice.enter();
    practice.scheduler.advance(26000);
    // Continuing at 26 s completes a and asks for a write, which the full disk refuses.
    practice.enter();
    practice.scheduler.advance(0);
    practice.waitForWrites(1);
    // The write is counted when it begins, but its failure is told later through the event loop,
    // so the signal needs further rounds of its own.
    for (int i = 0; i < 200 && failures.isEmpty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.at(0).at(0).toString(), "The practice log of Test Concerto could not be saved: the disk is full");
    practice.store.full = false;
    // The disk has room again before this stop, so the change it makes causes a new write. That
    // write carries the whole log, including the 26 s of a that the failed one could not save.
    practice.stop();
    practice.log.finish();
    const Result<PracticeLogStore::Read> stored = practice.store.read("score-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->log.playedMs(QDate(2026, 3, 14), QDate(2026, 3, 14)), 26000);
}

TEST(PracticeLog, ResetEmptiesTheLogAndExportWritesCsv)
{
    Practice practice({ { "a", 30000 }, { "b", 30000 } });
    practice.enter();
    // Stopping at 26 s without a tail is no pass, although the continue key at the same place
    // would make one. The row exported below therefore has zero passes, and 26 / 60 of a minute as
    // 0.43.
    practice.scheduler.advance(26000);
    practice.stop();
    practice.log.finish();
    const QString csv = practice.directory.path() + QStringLiteral("/log.csv");
    const Result<void> exported = wait(practice.log.exportCsv("score-1", practice.score, csv));
    ASSERT_TRUE(exported) << exported.error().toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Date,Movement,Section,Tempo (bpm),Tuning (Hz),Minutes,Passes,Clean passes,Ladder steps\r\n"
                              "2026-03-14,Movement 1,a,60,440,0.43,0,0,0\r\n");

    QSignalSpy changed(&practice.log, &PracticeLogProvider::changed);
    practice.log.reset("score-1");
    // Checked before finish(): the signal and the empty log in memory come at once, while the file
    // is checked after finish().
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(practice.log.log("score-1")->isEmpty());
    practice.log.finish();
    EXPECT_TRUE(practice.store.read("score-1")->log.isEmpty());
}

TEST(PracticeLog, APassAtAnotherTuningIsLoggedAtItWithTheTimeAsHeard)
{
    // With a tail of 2 s: 442 plays the 30 s recording in 29.864 s and its tail in 1.991 s.
    const qint64 heard = std::llround(30000 * 440 / 442.0);
    // The tail shrinks with the tuning as the recording does. Heard, the recording lasts 29864 ms
    // and its tail 1991 ms, so the tail begins at 27873 ms. The first case stops at 28364 ms,
    // inside it; the second at 27869 ms, 4 ms short of it.
    const qint64 heardTail = std::llround(2000 * 440 / 442.0);
    struct Case {
        const char* what;
        qint64 stopAt;
        int passes;
    };
    const Case cases[] = {
        { "stopped in the tail as heard: a whole pass", heard - 1500, 1 },
        { "stopped just before the tail as heard: no pass", heard - heardTail - 4, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Practice practice({ { "a", 30000 }, { "b", 30000 } }, 2);
        // Set while nothing plays, so it is in force for the start that follows; chosen during
        // play it would wait for the stop.
        practice.provider.setTuning(Tuning { 442 });
        practice.enter();
        practice.scheduler.advance(c.stopAt);
        practice.stop();
        practice.log.finish();
        const PracticeLog* kept = practice.log.log(QStringLiteral("score-1"));
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->days().size(), 1);
        const QList<TempoPractice> tempos = kept->days().first().sections.value("a").tempos;
        ASSERT_EQ(tempos.size(), 1);
        EXPECT_EQ(tempos[0].tempo, 60);
        EXPECT_EQ(tempos[0].tuningHz, 442);
        // The time is as heard and not converted to the length at 440, so it equals the virtual
        // time played.
        EXPECT_EQ(tempos[0].playedMs, c.stopAt);
        EXPECT_EQ(tempos[0].passes, c.passes);
        // The entry keeps the recorded tempo of 60 and the tuning apart; together they give about
        // 60.27 bpm as heard.
        EXPECT_DOUBLE_EQ(tempos[0].effectiveTempo(), 60 * 442 / 440.0);
    }
}
