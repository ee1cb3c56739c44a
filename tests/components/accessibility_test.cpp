// What the widget kit tells assistive technology: roles given by mark (also to widgets whose
// interface was made before), headings named in plain words, page tabs, a pressed play button,
// sliders that speak percentages or decibels, and a position that moves every frame told at
// most four times a second.
#include "support/accessibility_events.h"

#include "components/accessibility.h"
#include "components/accessible_value_pace.h"
#include "components/filled_button.h"
#include "components/tick_slider.h"
#include "platform/virtual_scheduler.h"
#include "providers/theme_provider.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::AccessibilityEvents;

// Qt keeps one interface per object and hands the same one back on later queries, so the first
// call for a widget settles which interface it gets. Qt owns the pointer; tests must not delete
// it.
QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

TEST(AccessibilityKitTest, AMarkAppliesToAWidgetWhoseInterfaceWasMadeBefore)
{
    AccessibilityEvents bus; // accessibility on, as while a screen reader runs
    QWidget window;
    auto* heading = new QLabel(QStringLiteral("L I B R A R Y"), &window);
    auto* picture = new QLabel(&window);
    // This query does more than check the role: it makes Qt build and cache the heading's
    // interface before the mark is set. Without it the test would no longer cover a mark that
    // arrives late.
    ASSERT_EQ(accessible(heading)->role(), QAccessible::StaticText);
    markAsHeading(heading, QStringLiteral("Library"));
    markDecorative(picture);
    EXPECT_EQ(accessible(heading)->role(), QAccessible::Heading);
    EXPECT_EQ(accessible(heading)->text(QAccessible::Name), QStringLiteral("Library"));
    EXPECT_EQ(heading->text(), QStringLiteral("L I B R A R Y")) << "the look stays";
    EXPECT_EQ(accessible(picture)->role(), QAccessible::Graphic);
    EXPECT_TRUE(accessible(picture)->state().invisible);
}

TEST(AccessibilityKitTest, ACheckableButtonMarkedAsPageTabIsSelectedNotChecked)
{
    AccessibilityEvents bus;
    ThemeProvider theme;
    QWidget tabs;
    setAccessibleRole(&tabs, QAccessible::PageTabList);
    auto* about = new FilledButton(QStringLiteral("About"), Qt::gray, 0, &tabs);
    about->setCheckable(true);
    setAccessibleRole(about, QAccessible::PageTab);
    EXPECT_EQ(accessible(&tabs)->role(), QAccessible::PageTabList);
    // The pointer is kept across the state changes below, so the checks also show that one
    // interface reads the button's state live.
    QAccessibleInterface* tab = accessible(about);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("About"));
    EXPECT_FALSE(tab->state().selected);
    about->setChecked(true);
    EXPECT_TRUE(tab->state().selected);
    // The button is checked at this point, yet the tab role reports that as selected. Reporting
    // both would have a screen reader announce the same fact twice.
    EXPECT_FALSE(tab->state().checked);

    // A screen reader's press clicks the tab.
    int clicks = 0;
    QObject::connect(about, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // Asserted rather than expected, because the next lines dereference the action interface and a
    // null would crash the whole run.
    ASSERT_TRUE(tab->actionInterface());
    ASSERT_TRUE(tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);

    // Drops what setChecked and the press above sent, so the count of one below belongs to the
    // explicit notification alone.
    bus.clear();
    notifySelectionChanged(about);
    ASSERT_EQ(bus.of(about, QAccessible::StateChanged).size(), 1);
    // The changed set names which state flags the event is about, not their new values.
    EXPECT_TRUE(bus.of(about, QAccessible::StateChanged).first().changed.selected);
}

TEST(AccessibilityKitTest, ThePlayButtonIsPressedWhilePlayingAndSaysSoOnlyWhenThatChanges)
{
    AccessibilityEvents bus;
    QPushButton play(QStringLiteral("Play/Stop"));
    play.setAccessibleName(QStringLiteral("Play/Stop, shortcut: Enter/Space"));
    setAccessiblePressed(&play, false);
    QAccessibleInterface* button = accessible(&play);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_FALSE(button->state().pressed);
    bus.clear();
    // Called on each of 120 frames with false for 0 to 9, true for 10 to 99 and false again from
    // 100. The value flips at frames 10 and 100, so two events are due and the other 118 calls
    // must stay silent.
    for (int frame = 0; frame < 120; ++frame)
        setAccessiblePressed(&play, frame >= 10 && frame < 100);
    // The QPushButton itself was never made checkable; the flag comes from setting the pressed
    // state, and the role checked above is still a plain button.
    EXPECT_TRUE(accessible(&play)->state().checkable);
    // No event type is given, so an extra event of another kind on this button would break the
    // count too.
    const QList<AccessibilityEvents::Event> events = bus.of(&play);
    ASSERT_EQ(events.size(), 2) << "one when it started, one when it stopped";
    EXPECT_TRUE(events[0].changed.pressed);
    EXPECT_FALSE(accessible(&play)->state().pressed);
    EXPECT_EQ(accessible(&play)->text(QAccessible::Name), QStringLiteral("Play/Stop, shortcut: Enter/Space"));
}

TEST(AccessibilityKitTest, SlidersSpeakTheirValueInTheirUnit)
{
    ThemeProvider theme;
    struct Case {
        TickSlider::SpokenValue spoken;
        double minimum, maximum, step, value;
        double current, low, high;
        QString description;
    };
    // Percent is the real value times 100, so 1.25 reads 125. For decibels, 20·log10(0.5) is about
    // -6.02, and with a tolerance of 1e-9 the expected -6.0 holds only if the spoken value is
    // rounded. A level of 0 has no finite decibel value, so -60 stands in as the bottom.
    const Case cases[] = {
        { TickSlider::SpokenValue::percent, 0.0, 1.0, 0.1, 0.5, 50, 0, 100, QString() },
        { TickSlider::SpokenValue::percent, 0.0, 2.0, 0.05, 1.25, 125, 0, 200, QString() },
        { TickSlider::SpokenValue::decibels, 0.0, 1.0, 0.05, 0.5, -6.0, -60, 0, QStringLiteral("decibels") },
        { TickSlider::SpokenValue::asShown, 40, 80, 5, 60, 60, 40, 80, QStringLiteral("60") },
    };
    for (const Case& c : cases) {
        TickSlider slider(theme, Qt::Horizontal);
        slider.setRealRange(c.minimum, c.maximum, c.step);
        slider.setRealValue(c.value);
        slider.setSpokenValue(c.spoken);
        QAccessibleValueInterface* value = accessible(&slider)->valueInterface();
        ASSERT_TRUE(value);
        EXPECT_NEAR(value->currentValue().toDouble(), c.current, 1e-9) << c.value;
        EXPECT_NEAR(value->minimumValue().toDouble(), c.low, 1e-9);
        EXPECT_NEAR(value->maximumValue().toDouble(), c.high, 1e-9);
        EXPECT_GT(value->minimumStepSize().toDouble(), 0);
        EXPECT_EQ(slider.accessibleDescription(), c.description);
        // A screen reader that sets the value sets it in the same unit.
        value->setCurrentValue(c.low);
        // For decibels this pins the floor: -60 must set exactly 0, whereas the plain formula
        // 10^(-60/20) would give 0.001 and fail.
        EXPECT_NEAR(slider.realValue(), c.minimum, 1e-9);
    }
}

TEST(AccessibilityKitTest, APositionMovingEveryFrameIsToldAtMostFourTimesASecond)
{
    VirtualScheduler scheduler;
    // The bus stamps events with the scheduler's virtual clock, so the gaps measured below do not
    // depend on how fast the test runs.
    AccessibilityEvents bus { [&scheduler] { return scheduler.nowMs(); } };
    QSlider position(Qt::Horizontal);
    position.setRange(0, 60000);
    AccessibleValuePace pace(scheduler, position);
    // Ten seconds of playing, one new position per frame, then it stops at 10000.
    const Scheduler::Id ticker = scheduler.startTicker([&](qint64 now) { pace.show(int(std::min<qint64>(now, 10000))); });
    // Runs two seconds past the point where the position stops at 10000, leaving time for a value
    // held back by the pace to be delivered.
    scheduler.advance(12000);
    scheduler.stopTicker(ticker);
    const QList<AccessibilityEvents::Event> told = bus.of(&position, QAccessible::ValueChanged);
    // Ten seconds hold 40 gaps of 250 ms, which makes 41 events with the first. The lower bound
    // leaves room for gaps stretched to the next frame but still catches a pace that tells far too
    // seldom.
    EXPECT_LE(told.size(), 41);
    EXPECT_GE(told.size(), 35);
    for (qsizetype i = 1; i < told.size(); ++i)
        EXPECT_GE(told[i].atMs - told[i - 1].atMs, 250);
    EXPECT_EQ(position.value(), 10000) << "the value it settled on";
    // Told in whole seconds, not in milliseconds.
    setAccessibleValueScale(&position, 0.001, 1);
    // The scale changes what is spoken, not the slider: its value stays 10000 and reads as 10000 ×
    // 0.001 = 10 seconds, while the pace goes on counting in milliseconds.
    QAccessibleValueInterface* seconds = accessible(&position)->valueInterface();
    ASSERT_TRUE(seconds);
    EXPECT_DOUBLE_EQ(seconds->currentValue().toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(seconds->maximumValue().toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(seconds->minimumStepSize().toDouble(), 1.0);
    EXPECT_EQ(pace.shown(), 10000);

    bus.clear();
    pace.show(20);
    // The scheduler is not advanced after this call, so the seek has to reach the slider at once,
    // even straight after a paced value.
    pace.showNow(30000); // a seek
    EXPECT_EQ(position.value(), 30000);
    EXPECT_EQ(pace.shown(), 30000);
}

// The position is spoken in whole seconds: playing on, it is told once as each second begins,
// a seek at once, and the value it stops in is the one told.
TEST(AccessibilityKitTest, APositionToldInSecondsIsToldOnceASecond)
{
    VirtualScheduler scheduler;
    AccessibilityEvents bus { [&scheduler] { return scheduler.nowMs(); } };
    QSlider position(Qt::Horizontal);
    position.setRange(0, 60000);
    AccessibleValuePace pace(scheduler, position, 1000);
    // Stops at 10500, in the middle of a second, so that settling there must not add an event
    // after the one for second 10.
    const Scheduler::Id ticker = scheduler.startTicker([&](qint64 now) { pace.show(int(std::min<qint64>(now, 10500))); });
    scheduler.advance(12000);
    scheduler.stopTicker(ticker);
    QList<int> told;
    for (const AccessibilityEvents::Event& event : bus.of(&position, QAccessible::ValueChanged))
        told << int(event.atMs / 1000);
    // Integer division turns an event at, say, 1008 ms into 1. A second told twice would appear
    // twice, and second 0 is absent because the slider already stands at 0.
    EXPECT_EQ(told, (QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    // Compared by whole second, since the slider may lag behind within it; the pace itself still
    // knows the exact 10500.
    EXPECT_EQ(position.value() / 1000, 10);
    EXPECT_EQ(pace.shown(), 10500);
    bus.clear();
    pace.showNow(2500);
    // 2600 lies in the same second as the 2500 just told, so the slider stays put and the seek
    // remains the single event.
    pace.show(2600);
    EXPECT_EQ(position.value(), 2500);
    EXPECT_EQ(bus.of(&position, QAccessible::ValueChanged).size(), 1);
}

} // namespace
} // namespace quorvel
