// The tempo ladder's panel and the count-in's control in the whole program, on the demo
// concerto in virtual time: what they show and do, that a click on them leaves the keys with
// the player, and that Tab reaches each of their controls by its name.
#include "support/practice_fixture.h"

#include "components/filled_button.h"
#include "components/icon_button.h"
#include "components/practice/auto_switch.h"
#include "components/practice/count_in_control.h"
#include "components/practice/current_section_tempos.h"
#include "components/practice/ladder_panel.h"
#include "components/practice/metronome_display.h"
#include "components/practice/mode_switches.h"
#include "components/practice/player_header.h"
#include "components/practice/stepper_field.h"

#include <QLabel>
#include <QSignalSpy>

namespace quorvel::test {
namespace {

class PracticeAidsTest : public PracticeFixture {
protected:
    LadderPanel* ladder() { return find<LadderPanel>(QStringLiteral("ladderPanel")); }
    CountInControl* countIn() { return find<CountInControl>(QStringLiteral("countInControl")); }
    const Section& current() { return *playlist().playlist().currentSection(); }
    // Lets the recordings a change asks for load (on the engine's threads) and take over.
    void settle()
    {
        advance(100);
        waitFor([this] { return playlist().appState() == AppState::idle && !playlist().pendingTempo(); }, "the tempo");
        advance(1000);
    }
    // Tab from the player until the widget has the focus; false when it never comes.
    bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 200; ++i) {
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() == target)
                return true;
        }
        return false;
    }
    // A key through the window, to whatever holds the focus, as the desktop delivers it.
    void press(Qt::Key key)
    {
        QTest::keyClick(app->window().windowHandle(), key);
        finishAnimations();
    }
};

TEST_F(PracticeAidsTest, TheLadderIsSetClimbsAndStepsBackFromItsPanel)
{
    startSession();
    LadderPanel* panel = ladder();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->start()->isVisible());
    EXPECT_EQ(panel->status()->text(), "Climb a looped section one recorded tempo at a time");

    // On: from the tempo in force to the fastest, a rung every two loops, the section looped.
    QTest::mouseClick(panel->toggle(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(current().ladder);
    EXPECT_EQ(current().ladder->startTempo, 96);
    EXPECT_EQ(current().ladder->targetTempo, 108);
    EXPECT_EQ(current().ladder->loopsPerStep, 2);
    EXPECT_TRUE(current().looped);
    EXPECT_TRUE(panel->start()->isVisible());
    EXPECT_EQ(panel->start()->valueText(), "96 bpm");
    EXPECT_EQ(panel->status()->text(), "Rung 1 of 4: 96 bpm · next 100 bpm after 2 loops");
    // A click leaves the keys with the player.
    EXPECT_NE(QApplication::focusWidget(), panel->toggle());

    // The steppers: a slower start (the section goes there) and one loop more.
    QTest::mouseClick(panel->start()->lessButton(), Qt::LeftButton);
    QTest::mouseClick(panel->loops()->moreButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(current().ladder->startTempo, 92);
    EXPECT_EQ(current().ladder->loopsPerStep, 3);
    EXPECT_EQ(playlist().tempo().currentTempo(), 92);
    EXPECT_EQ(panel->status()->text(), "Rung 1 of 5: 92 bpm · next 96 bpm after 3 loops");

    // Paused, and climbing again.
    QTest::mouseClick(panel->pauseButton(), Qt::LeftButton);
    advance(0);
    EXPECT_TRUE(current().ladder->paused);
    EXPECT_EQ(panel->pauseButton()->toolTip(), "Resume the ladder");
    EXPECT_EQ(panel->status()->text(), "Rung 1 of 5: 92 bpm, paused");
    QTest::mouseClick(panel->pauseButton(), Qt::LeftButton);
    advance(0);
    EXPECT_FALSE(current().ladder->paused);

    // Too fast at a faster rung: one rung back.
    wait(playlist().setUserTempo(100, current().key));
    settle();
    QTest::mouseClick(panel->tooFastButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(playlist().tempo().currentTempo(), 96);
    // Reset: the start again.
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(playlist().tempo().currentTempo(), 92);
}

TEST_F(PracticeAidsTest, TheCountInIsSwitchedAndCountsOnTheDisplay)
{
    startSession();
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    CountInControl* control = countIn();
    ASSERT_TRUE(control);
    EXPECT_FALSE(playlist().countIn().isEnabled());
    QTest::mouseClick(control->toggle(), Qt::LeftButton);
    QTest::mouseClick(control->barsButton(2), Qt::LeftButton);
    advance(0);
    EXPECT_TRUE(playlist().countIn().isEnabled());
    EXPECT_EQ(playlist().countIn().bars(), 2);
    EXPECT_NE(QApplication::focusWidget(), control->barsButton(2));
    // The demo's click tracks mark four beats a bar: the setting is not in effect.
    EXPECT_FALSE(control->beatsPerBar()->isInEffect());
    EXPECT_EQ(control->beatsPerBar()->valueText(), "4");

    // Started with Enter: the display counts the bar's beats, the control where it is.
    press(Qt::Key_Return);
    advance(60 + 625 + 100);
    auto* display = find<MetronomeDisplay>();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->contentText(), "2");
    EXPECT_EQ(control->counting()->text(), "2 / 8");
    advance(8 * 625);
    EXPECT_EQ(control->counting()->text(), "");
    EXPECT_GT(playlist().transport().currentPosition().count(), 0);
}

// Plus while a section plays, as a key of the window: the section plays on without a break and
// the new tempo is in force from the next beat, its chip ringed until then.
TEST_F(PracticeAidsTest, PlusWhilePlayingMovesTheTempoOnTheNextBeatWithoutAStop)
{
    startSession();
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    press(Qt::Key_Return);
    advance(2000);
    ASSERT_TRUE(playlist().transport().isPlaying());
    const quint64 voice = playlist().transport().currentHandle();
    QSignalSpy left(&playlist(), &PlaylistProvider::sectionLeft);
    press(Qt::Key_Plus);
    waitFor([this] { return playlist().handOver().pending().has_value(); }, "the hand-over");
    EXPECT_EQ(playlist().pendingTempo(), 100);
    auto* chip = find<CurrentTempoChip>(QStringLiteral("tempoChip_100"));
    ASSERT_TRUE(chip);
    EXPECT_TRUE(chip->isPending());
    // Heard without a break through the beat.
    EXPECT_GT(heard(1000), 0.01f);
    EXPECT_EQ(playlist().tempo().currentTempo(), 100);
    EXPECT_NE(playlist().transport().currentHandle(), voice);
    EXPECT_TRUE(playlist().transport().isPlaying());
    EXPECT_TRUE(left.isEmpty());
    EXPECT_FALSE(chip->isPending());
    EXPECT_TRUE(chip->isSelected());
}

// Every new control is reached by Tab and says what it is.
TEST_F(PracticeAidsTest, TabReachesEveryControlByItsName)
{
    startSession();
    app->window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    QTest::mouseClick(ladder()->toggle(), Qt::LeftButton);
    settle();
    struct Case {
        QWidget* control;
        const char* name;
    };
    const Case cases[] = {
        { countIn()->toggle(), "Count-in" },
        { countIn()->barsButton(1), "Count in one bar" },
        { countIn()->barsButton(2), "Count in two bars" },
        { countIn()->beatsPerBar()->moreButton(), "Beats a bar: one beat more" },
        { ladder()->toggle(), "Tempo ladder" },
        { ladder()->start()->lessButton(), "From: one tempo slower" },
        { ladder()->target()->moreButton(), "To: one tempo faster" },
        { ladder()->loops()->lessButton(), "Step every: one loop fewer" },
        { ladder()->pauseButton(), "Pause the ladder" },
        { ladder()->resetButton(), "Start the ladder again" },
        { ladder()->tooFastButton(), "Too fast: one rung back. shortcut: Backspace" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->accessibleName(), QString::fromUtf8(c.name));
        EXPECT_TRUE(tabTo(c.control));
    }
}

// The count-in shares the header with the recorder and performance mode in the wide body, and
// the narrow body keeps it with the ladder: no part of the header is cut off at any width (at
// 980 the count-in pushed the performance mode switch out of the window). A header narrower than
// its parts puts the count-in on a line of its own.
TEST_F(PracticeAidsTest, TheHeaderNeverCutsOffAPart)
{
    startSession();
    const auto header = [this] {
        for (PlayerHeader* shown : app->window().findChildren<PlayerHeader*>()) {
            if (shown->isVisible())
                return shown;
        }
        return static_cast<PlayerHeader*>(nullptr);
    };
    const auto allInside = [](PlayerHeader* shown) {
        for (QWidget* part : { static_cast<QWidget*>(shown->backButton()), static_cast<QWidget*>(shown->performanceMode()) }) {
            const QRect at(part->mapTo(shown, QPoint(0, 0)), part->size());
            if (!shown->rect().contains(at))
                return false;
        }
        return true;
    };
    // From the narrow body through the narrowest wide one to a laptop's full width.
    bool belowSeen = false;
    for (int width : { 980, 1100, 1200, 1300, 1350, 1380, 1400, 1420, 1440 }) {
        resize(width, 800);
        finishAnimations();
        PlayerHeader* shown = header();
        ASSERT_TRUE(shown) << width;
        EXPECT_TRUE(allInside(shown)) << width;
        EXPECT_TRUE(countIn() && countIn()->isVisible()) << width;
        belowSeen = belowSeen || shown->countInBelow();
        if (width == 1440) {
            EXPECT_TRUE(shown->countIn()) << "the wide body's header holds the count-in";
            EXPECT_FALSE(shown->countInBelow()) << "one line at a laptop's full width";
        }
    }
    EXPECT_FALSE(belowSeen) << "the wide body is only used where its header fits on one line";

    // A header narrower than its parts (larger type, a longer word in another language).
    PlayerHeader alone(context().theme, practice());
    for (const auto& [width, below] : { std::pair(1400, false), std::pair(700, true) }) {
        alone.resize(width, alone.sizeHint().height());
        alone.show();
        finishAnimations();
        EXPECT_EQ(alone.countInBelow(), below) << width;
        EXPECT_TRUE(allInside(&alone)) << width;
    }
}

} // namespace
} // namespace quorvel::test
