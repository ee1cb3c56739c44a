// The tempo ladder in virtual time on the simulated engine: its rungs, a twelve-loop climb whose
// tempos and frames match the plan, a rung loaded ahead (and one that is late), pause, reset,
// "too fast", performance mode, and the ladder kept in the section's file.
#include "playlist_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QList<int> kTempos { 60, 66, 72, 78 };

// One looped section of 20 s at the default tempo 60 with the tempos 60, 66, 72 and 78, and a
// section after it.
struct LadderSession : PlaylistHarness {
    // `stemTempos`: the tempos with a stem "w", for a score with layers.
    explicit LadderSession(qint64 rungDelayMs = 0, const QList<int>& stemTempos = {})
    {
        movement = makeMovement("m1", 1, { { "a", 20000, std::nullopt, std::nullopt, true }, { "b", 20000 } });
        for (Section& section : movement.setupSections) {
            section.tempoRange = kTempos;
            section.fileList.clear();
            for (int tempo : kTempos)
                section.fileList.append("https://storage.test/demo/" + audioName(section.key, tempo));
            if (!stemTempos.isEmpty()) {
                section.layers = QStringList { "w" };
                section.tempoRangeLayers = stemTempos;
                for (int tempo : stemTempos) {
                    media.addAudio(DelayedMedia::stemFileName(section.key, tempo, "w"));
                    backend.addFile("/cache/" + DelayedMedia::stemFileName(section.key, tempo, "w"), lengthAt(tempo));
                }
            }
        }
        score = makeScore("score-1", { movement });
        if (!stemTempos.isEmpty())
            score.layers = QStringList { "w" };
        for (const Section& section : movement.setupSections) {
            for (int tempo : kTempos) {
                media.addAudio(audioName(section.key, tempo), tempo == 60 ? 0 : rungDelayMs);
                backend.addFile("/cache/" + audioName(section.key, tempo), lengthAt(tempo));
            }
        }
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        scheduler.advance(0);
    }
    static qint64 lengthAt(int tempo) { return 20000 * 60 / tempo; }
    QList<int> passTempos() const
    {
        QList<int> tempos;
        for (const auto& [tempo, frame] : passes())
            tempos.append(tempo);
        return tempos;
    }
    // The tempo of every start of section a, and its frame.
    std::vector<std::pair<int, qint64>> passes() const
    {
        std::vector<std::pair<int, qint64>> out;
        for (const auto& start : backend.starts) {
            for (int tempo : kTempos) {
                if (start.path == "/cache/" + audioName("a", tempo))
                    out.push_back({ tempo, start.frame });
            }
        }
        return out;
    }
    Movement movement;
    Score score;
};

} // namespace

TEST(LadderRungs, StepsOfTheRecordedTemposFromStartToTarget)
{
    Section section;
    section.tempoRange = { 54, 58, 62, 66, 70, 74, 78 };
    struct Case {
        TempoLadder ladder;
        QList<int> rungs;
        int from;
        std::optional<int> next;
        std::optional<int> previous;
    };
    const Case cases[] = {
        { { 58, 70, 2, false }, { 58, 62, 66, 70 }, 62, 66, 58 },
        { { 58, 70, 2, false }, { 58, 62, 66, 70 }, 70, std::nullopt, 66 },
        { { 58, 70, 2, false }, { 58, 62, 66, 70 }, 58, 62, std::nullopt },
        // Off the ladder: below it the start comes next; above it one steps back onto the target.
        { { 58, 70, 2, false }, { 58, 62, 66, 70 }, 54, 58, std::nullopt },
        { { 58, 70, 2, false }, { 58, 62, 66, 70 }, 78, std::nullopt, 70 },
        // A ladder may go down.
        { { 74, 62, 1, false }, { 74, 70, 66, 62 }, 70, 66, 74 },
        { { 66, 66, 1, false }, { 66 }, 66, std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ladder.startTempo << ":" << c.ladder.targetTempo << " from " << c.from);
        const QList<int> rungs = LadderClimb::rungs(section, c.ladder);
        EXPECT_EQ(rungs, c.rungs);
        EXPECT_EQ(LadderClimb::nextRung(rungs, c.from), c.next);
        EXPECT_EQ(LadderClimb::previousRung(rungs, c.from), c.previous);
    }
    EXPECT_EQ(LadderClimb::plan({ 58, 62, 66 }, 2, 8), (QList<int> { 58, 58, 62, 62, 66, 66, 66, 66 }));
    EXPECT_EQ(LadderClimb::plan({ 58, 62, 66 }, 1, 4), (QList<int> { 58, 62, 66, 66 }));
}

// Twelve loops of a ladder from 60 to 78, a step every two: each pass at the plan's tempo, each
// starting where the pass before it ended, the steps told with their rung and frame.
TEST(Ladder, TwelveLoopsClimbAsPlanned)
{
    LadderSession s;
    QSignalSpy steps(&s.provider, &PlaylistProvider::ladderStepped);
    s.provider.setLadder("a", TempoLadder { 60, 78, 2, false });
    s.scheduler.advance(0);
    s.provider.startOrContinue();
    s.scheduler.advance(0);
    const qint64 first = s.passes().front().second;
    const QList<int> plan = LadderClimb::plan(kTempos, 2, 12);
    qint64 end = first;
    for (int tempo : plan)
        end += LadderSession::lengthAt(tempo) * 48;
    s.scheduler.advanceTo(end / 48 - 100);

    const auto passes = s.passes();
    ASSERT_EQ(passes.size(), 12u);
    qint64 frame = first;
    for (size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(passes[i].first, plan[qsizetype(i)]);
        EXPECT_EQ(passes[i].second, frame);
        frame += LadderSession::lengthAt(passes[i].first) * 48;
    }
    // Three steps, at the starts of passes 3, 5 and 7; then the target holds.
    ASSERT_EQ(steps.size(), 3);
    const int rungs[] = { 2, 3, 4 };
    const int passAt[] = { 2, 4, 6 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i][0].toString(), "a");
        EXPECT_EQ(steps[i][1].toInt(), kTempos[i]);
        EXPECT_EQ(steps[i][2].toInt(), kTempos[i + 1]);
        EXPECT_EQ(steps[i][3].toInt(), rungs[i]);
        EXPECT_EQ(steps[i][4].toLongLong(), passes[size_t(passAt[i])].second);
    }
    const LadderClimb::Status status = s.provider.ladderStatus();
    EXPECT_EQ(status.rung, 4);
    EXPECT_EQ(status.next, std::nullopt);
    // Every step is the section's saved tempo.
    EXPECT_EQ(s.media.writes.back().userTempo, 78);
}

TEST(Ladder, ARungThatIsLateTakesOverAtTheNextLoopPoint)
{
    struct Case {
        const char* what;
        qint64 delayMs;
        QList<int> tempos;
    };
    // Loaded during the pass before the step, a rung that arrives in a second is there in time;
    // one that takes longer than a pass comes one loop later.
    const Case cases[] = {
        { "in time", 1000, { 60, 66, 72 } },
        { "late", 25000, { 60, 60, 66 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LadderSession s(c.delayMs);
        s.provider.setLadder("a", TempoLadder { 60, 78, 1, false });
        s.scheduler.advance(0);
        s.provider.startOrContinue();
        s.scheduler.advance(41000);
        EXPECT_EQ(s.passTempos(), c.tempos);
        // The rung still loading arrives and is let go, rather than waiting past the session.
        s.provider.stop();
        s.scheduler.advance(c.delayMs);
    }
}

TEST(Ladder, PausedOrInPerformanceModeItHoldsItsRung)
{
    struct Case {
        const char* what;
        std::function<void(LadderSession&)> hold;
        QList<int> tempos;
    };
    const Case cases[] = {
        { "climbing", [](LadderSession&) {}, { 60, 66, 72 } },
        { "paused", [](LadderSession& s) { s.provider.toggleLadderPaused(); }, { 60, 60, 60 } },
        // Performance mode plays the looped section once and goes on.
        { "performance mode", [](LadderSession& s) { s.provider.setPerformanceMode(true); }, { 60 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LadderSession s;
        s.provider.setLadder("a", TempoLadder { 60, 78, 1, false });
        s.scheduler.advance(0);
        c.hold(s);
        s.provider.startOrContinue();
        s.scheduler.advance(41000);
        EXPECT_EQ(s.passTempos(), c.tempos);
    }
}

// With the stems heard, a rung without stems would leave the section silent: it is not taken.
TEST(Ladder, WithLayersOnItHoldsBeforeARungWithoutStems)
{
    LadderSession s(0, { 60, 66 });
    s.provider.setLayersEnabled(true);
    s.scheduler.advance(0);
    ASSERT_TRUE(s.provider.mixer().layersEnabled());
    s.provider.setLadder("a", TempoLadder { 60, 78, 1, false });
    s.scheduler.advance(0);
    s.provider.startOrContinue();
    s.scheduler.advance(20000 + 18181 + 100);
    EXPECT_EQ(s.passTempos(), (QList<int> { 60, 66, 66 }));
    EXPECT_EQ(s.provider.status().message(), "The ladder holds at 66 bpm: 72 bpm has no layers");
}

TEST(Ladder, TooFastStepsBackOneRungAndResetGoesBackToTheStart)
{
    LadderSession s;
    s.media.addClicks("a", { { 0, 1 }, { 1000, 2 }, { 2000, 3 }, { 3000, 4 }, { 4000, 1 }, { 5000, 2 } });
    s.startSession(s.score, { s.movement });
    s.provider.setMovementIndexByKey("m1");
    s.scheduler.advance(0);
    QSignalSpy steps(&s.provider, &PlaylistProvider::ladderStepped);
    s.provider.setLadder("a", TempoLadder { 60, 78, 1, false });
    s.scheduler.advance(0);
    s.provider.startOrContinue();
    s.scheduler.advance(20000 + 200);
    ASSERT_EQ(s.provider.tempo().currentTempo(), 66);
    steps.clear();

    // Too fast: back to 60 at the next beat, and the count starts over there.
    s.provider.ladderStepBack();
    s.scheduler.advance(1100);
    EXPECT_EQ(s.provider.tempo().currentTempo(), 60);
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0][1].toInt(), 66);
    EXPECT_EQ(steps[0][2].toInt(), 60);
    EXPECT_EQ(steps[0][3].toInt(), 1);
    EXPECT_EQ(s.provider.ladderStatus().rung, 1);
    EXPECT_EQ(s.provider.ladderStatus().passesLeft, 1);
    // At the start there is no rung further back.
    s.provider.ladderStepBack();
    s.scheduler.advance(0);
    EXPECT_EQ(s.provider.status().message(), "The ladder is at its start, 60 bpm");

    s.provider.stop();
    s.provider.setUserTempo(72, "a");
    s.scheduler.advance(0);
    s.provider.resetLadder();
    s.scheduler.advance(0);
    EXPECT_EQ(s.provider.tempo().currentTempo(), 60);
    EXPECT_EQ(s.provider.ladderStatus().passesLeft, 1);
}

TEST(Ladder, IsKeptInTheSectionsFileAndComesBackOnlyWhereItFits)
{
    {
        LadderSession s;
        s.provider.setLadder("a", TempoLadder { 66, 78, 3, false });
        s.scheduler.advance(0);
        ASSERT_FALSE(s.media.writes.empty());
        EXPECT_EQ(s.media.writes.back().ladder, (TempoLadder { 66, 78, 3, false }));
        // The ladder starts at its start tempo.
        EXPECT_EQ(s.provider.tempo().currentTempo(), 66);
        // A ladder between tempos the section does not have is refused.
        s.provider.setLadder("a", TempoLadder { 66, 90, 3, false });
        EXPECT_EQ(s.provider.playlist().section("a")->ladder, (TempoLadder { 66, 78, 3, false }));
    }
    struct Case {
        TempoLadder stored;
        std::optional<TempoLadder> applied;
    };
    const Case cases[] = {
        { { 60, 72, 4, true }, TempoLadder { 60, 72, 4, true } },
        { { 60, 90, 4, false }, std::nullopt },
        { { 60, 72, 12, false }, std::nullopt },
    };
    for (const Case& c : cases) {
        LadderSession s;
        SectionPrefs prefs = SectionPrefs::fromSection(*s.provider.playlist().section("a"), std::nullopt);
        prefs.ladder = c.stored;
        s.media.addPrefs(prefs);
        s.startSession(s.score, { s.movement });
        s.scheduler.advance(0);
        EXPECT_EQ(s.provider.playlist().section("a")->ladder, c.applied);
    }
}
