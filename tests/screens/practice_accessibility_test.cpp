// The practice screen as a screen reader meets it, in the whole program playing the demo
// concerto in virtual time: what the accessibility bus carries over half a minute of playing
// (each change announced once, a trickle of events instead of a flood), and Tab going through
// the controls in the order they are read, also through controls made later.
#include "support/accessibility_events.h"
#include "support/practice_fixture.h"

#include "components/announcer.h"
#include "components/practice/practice_key_router.h"

#include <iostream>
#include <map>

namespace quorvel::test {
namespace {

class PracticeAccessibility : public PracticeFixture {
protected:
    // The names of the stops Tab reaches from the player, once round the window.
    QStringList tabRound()
    {
        screen().keyRouter().handBack();
        QStringList names;
        QWidget* first = nullptr;
        for (int guard = 0; guard < 200; ++guard) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus == first)
                break;
            if (!first)
                first = focus;
            names << (focus->objectName().isEmpty() ? focus->accessibleName() : focus->objectName());
        }
        return names;
    }

    QStringList tempoChips() const
    {
        QStringList chips;
        for (int tempo : playlist().playlist().currentSection()->tempoRange)
            chips << QStringLiteral("tempoChip_%1").arg(tempo);
        return chips;
    }

    QStringList sidebar() const
    {
        QStringList stops;
        for (const SessionMovement& movement : playlist().playlist().sessionMovements())
            stops << QStringLiteral("movement_") + movement.movementKey;
        for (const Section& section : playlist().playlist().currentMovementSections())
            stops << QStringLiteral("section_") + section.key;
        return stops << QStringLiteral("colorizeSectionsSwitch");
    }

    // "Back to Score" and the count-in, at the header's left.
    static QStringList header()
    {
        return { "backToScoreButton", "countInSwitch", "countInOneBar", "countInTwoBars", "Beats a bar: one beat less",
                 "Beats a bar: one beat more" };
    }

    QStringList wideBody() const
    {
        return header()
            + QStringList { "recordSwitch", "takesButton", "performanceModeSwitch", "loopButton", "stopButton", "progressBar",
                             "onePedalModeSwitch", "allSectionsTempoSwitch", "sessionButton" }
            + tempoChips()
            + QStringList { "sectionVolumeSlider", "resetAllSectionVolumes", "previousSectionButton", "metronomeDisplay",
                            "nextSectionButton", "metronomeMuteButton", "metronomeVolumeSlider", "metronomeBellButton",
                            "sectionSkippedSwitch", "sectionLoopedSwitch", "sectionAutoContinueSwitch", "ladderSwitch",
                            "mainVolumeSlider", "resetMixerButton", "layersSwitch", "layerLevel_w", "layerLevel_b",
                            "layerLevel_p", "layerLevel_s" };
    }
};

// Tab from the player goes through the screen top to bottom, each row left to right (the modes
// row's left half, the section volume in its middle, then the player at its right), then round
// the window in its reading order: the title bar left to right, then the sidebar, and back to the
// screen; also once a new movement has brought new tempo chips and rows. The scrolling area
// around the screen is no stop: its keys are the player's.
TEST_F(PracticeAccessibility, TabFollowsTheReadingOrder)
{
    startSession({ 0, 1 });
    const QStringList titleBar { "Support Quorvel", "Report a bug" };
    EXPECT_EQ(tabRound(), wideBody() + titleBar + sidebar());

    playlist().setMovementIndexByKey(playlist().playlist().sessionMovements().at(1).movementKey);
    finishAnimations();
    ASSERT_EQ(tempoChips().first(), QStringLiteral("tempoChip_54"));
    EXPECT_EQ(tabRound(), wideBody() + titleBar + sidebar());

    resize(980, 700);
    QStringList movements;
    for (const SessionMovement& movement : playlist().playlist().sessionMovements())
        movements << QStringLiteral("movementButton_") + movement.movementKey;
    // The narrow body keeps the count-in with the ladder, below the tempos.
    const QStringList narrow = QStringList { "backToScoreButton", "recordSwitch", "takesButton", "performanceModeSwitch",
                                             "previousSectionButton",
                                             "metronomeDisplay", "nextSectionButton", "metronomeMuteButton",
                                             "metronomeVolumeSlider", "metronomeBellButton" }
        + movements + tempoChips() + QStringList { "ladderSwitch" } + header().mid(1)
        + QStringList { "menuButton", "socialButton", "socialButton" };
    EXPECT_EQ(tabRound(), narrow);
}

// Thirty-odd seconds of playing with two continues (a press of Enter in the first section's last
// seconds, then the second section's marker): the announcer says each change once, a second or
// more apart, and the rest of the screen sends a trickle of events: the position once a second,
// nothing for the beat.
TEST_F(PracticeAccessibility, HalfAMinuteOfPlayingIsAnnouncedOnceAndFloodsNothing)
{
    startSession();
    auto* announcer = app->window().findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(announcer);
    AccessibilityEvents bus([this] { return scheduler->nowMs(); });
    const qint64 start = scheduler->nowMs();
    QTest::keyClick(&app->window(), Qt::Key_Return);
    advance(16000);
    QTest::keyClick(&app->window(), Qt::Key_Return);
    advance(17000);
    ASSERT_EQ(playlist().playlist().currentSection()->name, QStringLiteral("C_1"));

    QStringList said;
    qint64 lastSaid = -1000;
    for (const AccessibilityEvents::Event& event : bus.of(announcer, QAccessible::ObjectShow)) {
        said << event.name;
        EXPECT_GE(event.atMs - lastSaid, 1000);
        lastSaid = event.atMs;
    }
    EXPECT_EQ(said, (QStringList { "Playing A at 96", "B", "C 1" }));

    // The screen's own events, second by second, and the whole window's.
    std::map<qint64, int> screenPerSecond;
    int onScreen = 0;
    int positionEvents = 0;
    for (const AccessibilityEvents::Event& event : bus.events) {
        auto* widget = qobject_cast<QWidget*>(event.object.data());
        if (!widget || !screen().isAncestorOf(widget))
            continue;
        ++onScreen;
        ++screenPerSecond[(event.atMs - start) / 1000];
        if (widget->objectName() == QLatin1String("progressBar"))
            ++positionEvents;
        // The play button tells that it is pressed, and nothing of the beat.
        if (widget->objectName() == QLatin1String("metronomeDisplay")) {
            EXPECT_EQ(event.type, QAccessible::StateChanged) << "at " << event.atMs - start;
        }
    }
    int busiest = 0;
    for (const auto& [second, count] : screenPerSecond)
        busiest = std::max(busiest, count);
    const double seconds = double(scheduler->nowMs() - start) / 1000.0;
    std::cout << "over " << seconds << " s: " << bus.events.size() << " events in the window ("
              << double(bus.events.size()) / seconds << " a second), " << onScreen << " from the practice screen, at most "
              << busiest << " in one second; " << positionEvents << " for the position\n";
    EXPECT_LE(busiest, 5);
    EXPECT_LE(double(bus.events.size()) / seconds, 5.0);
    EXPECT_LE(positionEvents, int(seconds) + 3);
}

} // namespace
} // namespace quorvel::test
