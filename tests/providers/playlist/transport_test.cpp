// Playing the playlist in virtual time: auto-continue, the continue guard, loops, skipped
// sections, the end-of-playlist stop, seeking, and the pages shown while sections play.
#include "playlist_fixture.h"

#include "providers/playlist/marker.h"

#include "theme/constants.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;
using namespace quorvel::test;
using std::chrono::milliseconds;

namespace {

constexpr qint64 kFramesPerMs = 48;

// A harness with one movement of the given sections, its session started at the first one.
struct Session : PlaylistHarness {
    explicit Session(const QList<SectionPlan>& sections, std::optional<int> renderTail = std::nullopt)
    {
        movement = makeMovement("m1", 1, sections, "score-1", renderTail);
        score = makeScore("score-1", { movement });
        provideFiles(score);
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
    }
    void enter() { provider.startOrContinue(); }
    QString current() const { return provider.playlist().currentSection() ? provider.playlist().currentSection()->key : QString(); }

    Movement movement;
    Score score;
};

} // namespace

TEST(Transport, AutoContinueAtTheMarkerWhileTheOldVoicePlaysOn)
{
    Session s({ { "a", 30000, 25000, true }, { "b", 30000 } });
    s.enter();
    ASSERT_TRUE(s.provider.transport().isPlaying());
    const quint64 firstVoice = s.provider.transport().currentHandle();

    s.scheduler.advance(24990);
    EXPECT_EQ(s.current(), "a");
    s.scheduler.advance(10);
    EXPECT_EQ(s.current(), "b");
    ASSERT_EQ(s.startsOf("b").size(), 1u);
    EXPECT_EQ(s.startsOf("b")[0], 25000 * kFramesPerMs);

    // The tail of the first section sounds under the start of the second.
    s.scheduler.advance(4000);
    EXPECT_TRUE(s.backend.isSounding(firstVoice));
    s.scheduler.advance(1100);
    EXPECT_FALSE(s.backend.isSounding(firstVoice));
    EXPECT_TRUE(s.provider.transport().isPlaying());
}

TEST(Transport, EnterContinuesOnlyOutsideTheGuardWindow)
{
    struct Case {
        qint64 pressAtMs;
        bool continues;
    };
    const Case cases[] = {
        { 10000, false }, // inside the guard
        { 56000, true },  // last five seconds
        { 61000, true },  // the audio has ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressAtMs);
        Session s({ { "a", 60000 }, { "b", 60000 } });
        s.enter();
        s.scheduler.advance(c.pressAtMs);
        s.enter();
        EXPECT_EQ(s.current(), c.continues ? "b" : "a");
        EXPECT_TRUE(s.provider.transport().isPlaying());
    }
}

TEST(Transport, ShortSectionsGuardLineAndWindow)
{
    Session s({ { "a", 6000 }, { "b", 4000 }, { "c", 4000 } });
    EXPECT_DOUBLE_EQ(s.provider.progress().guardPercent(), 30.0);
    s.enter();
    s.scheduler.advance(500);
    s.enter(); // 6 s section: the window closes at 1 s
    EXPECT_EQ(s.current(), "a");
    s.scheduler.advance(600);
    s.enter();
    EXPECT_EQ(s.current(), "b");
    // Under 5 s there is no guard window: the next press continues at once.
    s.scheduler.advance(1000);
    s.enter();
    EXPECT_EQ(s.current(), "c");
}

// The guard line is drawn for the section chosen, at its own length, also when it is chosen while
// nothing plays: by the arrow or by a press on its row.
TEST(Transport, TheGuardLineFollowsTheLengthOfTheSectionChosen)
{
    const std::pair<const char*, std::function<void(PlaylistProvider&)>> ways[] = {
        { "arrow", [](PlaylistProvider& provider) { provider.skipToNextSection(); } },
        { "row", [](PlaylistProvider& provider) { provider.playSelectedSection("b"); } },
    };
    for (const auto& [way, choose] : ways) {
        SCOPED_TRACE(way);
        Session s({ { "a", 20000 }, { "b", 60000 } });
        EXPECT_DOUBLE_EQ(s.provider.progress().guardPercent(), marker::guardPercent(20000));
        choose(s.provider);
        ASSERT_EQ(s.current(), "b");
        EXPECT_FALSE(s.provider.transport().isPlaying());
        EXPECT_EQ(s.provider.transport().duration().count(), 60000);
        EXPECT_DOUBLE_EQ(s.provider.progress().guardPercent(), marker::guardPercent(60000));
    }
}

TEST(Transport, LastSectionStopsOneHundredMillisecondsBeforeItsEnd)
{
    Session s({ { "a", 10000 } });
    s.enter();
    s.scheduler.advance(9880);
    EXPECT_TRUE(s.provider.transport().isPlaying());
    s.scheduler.advance(40);
    EXPECT_FALSE(s.provider.transport().isPlaying());
    EXPECT_EQ(s.scheduler.activeTickers(), 0);
}

TEST(Transport, AutoContinueOnTheLastSectionStillStopsAtTheEnd)
{
    Session s({ { "a", 10000, 8000, true } });
    s.enter();
    s.scheduler.advance(12000);
    EXPECT_FALSE(s.provider.transport().isPlaying());
}

TEST(Transport, SeekingPastTheMarkerDisarmsAndBeforeItRearms)
{
    {
        Session s({ { "a", 30000, 25000, true }, { "b", 30000 } });
        s.enter();
        s.scheduler.advance(1000);
        s.provider.seek(milliseconds(26000));
        s.scheduler.advance(10000);
        EXPECT_EQ(s.current(), "a");
    }
    {
        Session s({ { "a", 30000, 25000, true }, { "b", 30000 } });
        s.enter();
        s.scheduler.advance(20000);
        s.provider.seek(milliseconds(10000)); // 15 s left to the marker
        s.scheduler.advance(14990);
        EXPECT_EQ(s.current(), "a");
        s.scheduler.advance(10);
        EXPECT_EQ(s.current(), "b");
        EXPECT_EQ(s.startsOf("b")[0], 35000 * kFramesPerMs);
    }
    {
        // Stopped: a seek moves nothing into motion.
        Session s({ { "a", 30000, 25000, true }, { "b", 30000 } });
        s.provider.seek(milliseconds(1000));
        s.enter();
        s.provider.stop();
        s.provider.seek(milliseconds(1000));
        s.scheduler.advance(40000);
        EXPECT_FALSE(s.provider.transport().isPlaying());
        EXPECT_EQ(s.current(), "a");
    }
}

TEST(Transport, LoopsRestartInPracticeAndPlayOnceInPerformance)
{
    {
        Session s({ { "a", 8000, 6000, true, true }, { "b", 8000 } });
        s.enter();
        s.scheduler.advance(20000);
        EXPECT_EQ(s.current(), "a");
        const std::vector<qint64> expected { 0, 8000 * kFramesPerMs, 16000 * kFramesPerMs };
        EXPECT_EQ(s.startsOf("a"), expected);
    }
    {
        Session s({ { "a", 8000, 6000, true, true }, { "b", 8000 } });
        s.provider.setPerformanceMode(true);
        s.enter();
        s.scheduler.advance(6000);
        EXPECT_EQ(s.current(), "b");
        EXPECT_EQ(s.startsOf("a").size(), 1u);
        EXPECT_EQ(s.startsOf("b")[0], 6000 * kFramesPerMs);
    }
}

TEST(Transport, LeavingALoopedSectionEndsItsLoop)
{
    Session s({ { "a", 8000, std::nullopt, std::nullopt, true }, { "b", 20000 } });
    s.enter();
    s.scheduler.advance(4000);
    s.provider.skipToNextSection();
    s.scheduler.advance(10000);
    EXPECT_EQ(s.current(), "b");
    EXPECT_EQ(s.startsOf("a").size(), 1u);
    EXPECT_EQ(s.startsOf("b").size(), 1u);
}

TEST(Transport, SkippedSectionsArePassedOverExceptInPerformanceMode)
{
    const QList<SectionPlan> sections {
        { "a", 10000, 8000, true }, { "b", 10000, std::nullopt, std::nullopt, false, true },
        { "c", 10000, std::nullopt, std::nullopt, false, true }, { "d", 10000 }
    };
    {
        Session s(sections);
        s.enter();
        s.scheduler.advance(8000);
        EXPECT_EQ(s.current(), "d");
        EXPECT_TRUE(s.startsOf("b").empty());
        EXPECT_TRUE(s.startsOf("c").empty());
        ASSERT_EQ(s.startsOf("d").size(), 1u);
        EXPECT_EQ(s.startsOf("d")[0], 8000 * kFramesPerMs);
    }
    {
        Session s(sections);
        s.provider.setPerformanceMode(true);
        s.enter();
        s.scheduler.advance(8000);
        EXPECT_EQ(s.current(), "b");
        EXPECT_EQ(s.startsOf("b").size(), 1u);
    }
}

TEST(Transport, SkippedLastSectionEndsStopped)
{
    Session s({ { "a", 10000, 8000, true }, { "b", 10000, std::nullopt, std::nullopt, false, true } });
    s.enter();
    s.scheduler.advance(8000);
    EXPECT_FALSE(s.provider.transport().isPlaying());
    EXPECT_TRUE(s.startsOf("b").empty());
    s.scheduler.advance(5000);
    EXPECT_EQ(s.scheduler.pendingTimers(), 0);
}

TEST(Transport, MarkerFollowsTheTempoButNotTheTail)
{
    // At tempo 75 the file lasts 60/75 of 30 s = 24 s; with a 2 s tail the marker at 25 s
    // lands at 25000 / 28000 * 22000 = 19643 ms.
    Session s({ { "a", 30000, 25000, true }, { "b", 30000 } }, 2);
    s.provider.stop();
    // Choose tempo 75 as a saved preference would and start again.
    SectionPrefs prefs;
    prefs.sectionKey = "a";
    prefs.defaultTempo = 60;
    prefs.userTempo = 75;
    prefs.autoContinue = true;
    s.media.addPrefs(prefs);
    s.provider.initSessionPlayers("a");
    s.scheduler.advance(0);
    s.provider.setMovementIndexByKey("m1");
    EXPECT_EQ(s.provider.transport().duration().count(), 24000);
    s.enter();
    EXPECT_EQ(s.provider.transport().activeMarker(), 19643);
    s.scheduler.advance(19643);
    EXPECT_EQ(s.current(), "b");
}

TEST(Transport, ArrowsWhileStoppedOnlySelectAndPreviousWraps)
{
    Session s({ { "a", 10000 }, { "b", 10000 }, { "c", 10000 } });
    s.provider.skipToNextSection();
    EXPECT_EQ(s.current(), "b");
    EXPECT_FALSE(s.provider.transport().isPlaying());
    EXPECT_TRUE(s.backend.starts.empty());
    s.provider.skipToPreviousSection();
    s.provider.skipToPreviousSection(); // at the first section: nothing
    EXPECT_EQ(s.current(), "a");

    s.provider.playPreviousSection(); // a direct call wraps to the last section
    EXPECT_EQ(s.current(), "c");
    EXPECT_TRUE(s.provider.transport().isPlaying());
}

TEST(Transport, PlayingSectionSkipsAndStops)
{
    Session s({ { "a", 10000 }, { "b", 10000 }, { "c", 10000 } });
    s.enter();
    s.scheduler.advance(2000);
    const quint64 first = s.provider.transport().currentHandle();
    s.provider.skipToNextSection();
    EXPECT_EQ(s.current(), "b");
    EXPECT_FALSE(s.backend.isSounding(first)); // a skip silences the section left
    s.provider.playSelectedSection("a");
    EXPECT_EQ(s.current(), "a");
    EXPECT_TRUE(s.provider.transport().isPlaying());
    s.provider.stop();
    EXPECT_FALSE(s.provider.transport().isPlaying());
    EXPECT_EQ(s.provider.transport().currentPosition().count(), 0);
}

TEST(Transport, ColourShowsWhetherTheSectionContinuesByItself)
{
    Session s({ { "a", 10000, 8000, true }, { "b", 10000, 8000, false }, { "c", 10000 } });
    struct Case {
        QString key;
        QRgb colour;
    };
    const Case cases[] = { { "a", 0xFF2E7D32 }, { "b", 0xFFC62828 }, { "c", 0xFFC62828 } };
    for (const Case& c : cases) {
        s.provider.setCurrentSectionByKey(c.key);
        EXPECT_EQ(sectionStateColor(s.provider.playlist().currentSectionState()).rgba(), c.colour);
        EXPECT_NEAR(sectionStateInactiveColor(s.provider.playlist().currentSectionState()).alphaF(), 0.3, 0.01);
    }
}

// While playing, the position moves on every frame but the watchers (every screen) are told
// only of what changes the state they show: a new beat, the end of the continue guard. Told of
// every frame, each of them was rebuilt sixty times a second.
TEST(Transport, WatchersHearOfBeatsAndTheGuardNotOfEveryFrame)
{
    Session s({ { "a", 60000 }, { "b", 60000 } });
    s.enter();
    ASSERT_TRUE(s.provider.transport().isPlaying());
    int told = 0;
    QObject::connect(&s.provider, &PlaylistProvider::changed, [&] { ++told; });

    // Ten seconds: six hundred frames.
    s.scheduler.advance(10000);
    EXPECT_GT(s.provider.transport().currentPosition().count(), 9900);
    EXPECT_LT(told, 60);

    // The guard ends five seconds before the end: that is told on its frame.
    s.scheduler.advance(54900 - 10000);
    ASSERT_TRUE(s.provider.transport().isInContinueGuard());
    told = 0;
    s.scheduler.advance(200);
    EXPECT_FALSE(s.provider.transport().isInContinueGuard());
    EXPECT_GE(told, 1);
}

TEST(Transport, ThePageShownIsThatOfTheSectionThatSoundsAndTheNextIsTheOneThatWillPlay)
{
    // a continues into the next section at 8 s; b is skipped, c loops in one case.
    struct Case {
        const char* name;
        bool performance;
        bool cLooped;
        QString nextOfA;     // the page marked next five seconds into a
        QString secondPlays; // the section that sounds after a
        QString nextOfSecond;
    };
    const Case cases[] = {
        { "practice", false, false, "c", "c", "" },
        { "performance", true, false, "b", "b", "c" },
        { "c loops", false, true, "c", "c", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s({ { "a", 10000, 8000, true }, { "b", 10000, 8000, true, false, true }, { "c", 10000, std::nullopt, std::nullopt, c.cLooped } });
        s.provider.setPerformanceMode(c.performance);
        auto page = [](const QString& key) { return std::optional<QString>("/cache/images/img-" + key + ".jpg"); };
        auto shown = [&] { return s.provider.images().shownImage(); };
        auto marked = [&] { return s.provider.images().showsNextPage() ? s.provider.images().nextSectionName().value_or("") : QString(); };

        s.enter();
        s.scheduler.advance(100);
        EXPECT_EQ(shown(), page("a"));
        EXPECT_EQ(marked(), "");
        s.scheduler.advance(5000);
        EXPECT_EQ(shown(), page(c.nextOfA));
        EXPECT_EQ(marked(), c.nextOfA);

        // At the marker the section that plays shows its own page, unmarked.
        s.scheduler.advance(3000);
        EXPECT_EQ(s.current(), c.secondPlays);
        EXPECT_EQ(shown(), page(c.secondPlays));
        EXPECT_EQ(marked(), "");
        s.scheduler.advance(5100);
        if (QString(c.nextOfSecond).isEmpty()) {
            // The last section, or one that loops: its own page stays.
            EXPECT_EQ(shown(), page(c.secondPlays));
            EXPECT_EQ(marked(), "");
        } else {
            EXPECT_EQ(shown(), page(c.nextOfSecond));
            EXPECT_EQ(marked(), c.nextOfSecond);
        }
        s.provider.stop();
        s.scheduler.advance(0);
        EXPECT_EQ(shown(), page(s.current()));
        EXPECT_EQ(marked(), "");
    }
}

TEST(Transport, SkippingTheSectionThatWasNextWhilePlayingMarksTheOneAfterIt)
{
    Session s({ { "a", 10000, 8000, true }, { "b", 10000, 8000, true }, { "c", 10000 } });
    s.enter();
    s.scheduler.advance(5100);
    EXPECT_EQ(s.provider.images().nextSectionName(), "b");
    s.provider.toggleSkipped("b");
    s.scheduler.advance(0);
    EXPECT_EQ(s.provider.images().shownImage(), "/cache/images/img-c.jpg");
    EXPECT_EQ(s.provider.images().nextSectionName(), "c");
    s.scheduler.advance(3000);
    EXPECT_EQ(s.current(), "c");
}
