// The help screen on the real window: its five tabs, Previous and Next, the scroll-to-top
// button from 500 pixels on, the shortcut table in one or two columns with each key labelled
// with what it does, and the FAQ cards.
#include "support/app_fixture.h"

#include "actions/practice/practice_presenter.h"
#include "components/filled_button.h"
#include "components/help/faq_item.h"
#include "components/help/help_sections.h"
#include "components/help/keyboard_shortcuts_section.h"
#include "components/icon_button.h"
#include "components/standart_button.h"
#include "screens/help_screen.h"

#include <QAccessible>
#include <QDate>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace quorvel::test {
namespace {

// Opens the help screen in the running window and works it as a user would, by tabs, buttons,
// scroll bar and keys. Most tests go to a section with pressTab() and then look inside
// sectionWidget(), which changes with the section, so widgets found there should be looked up
// again after each switch. The shortcut tests read rows by their accessible names, which join keys
// and action in one text. Tests that resize or scroll call settle() before they measure. The last
// test checks the answer texts without a window.
class HelpScreenTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        context().navigation.setNavigationIndex(NavigationProvider::help);
        QCoreApplication::processEvents();
    }

    // Relies on the help index yielding a HelpScreen, as the cast is unchecked.
    HelpScreen& help() const
    {
        return *static_cast<HelpScreen*>(layout().screenStack().buildScreen(NavigationProvider::help));
    }
    QScrollBar& scrollBar() const { return *help().scrollArea()->verticalScrollBar(); }

    void pressTab(const QString& key)
    {
        QTest::mouseClick(help().tab(key), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The second pass picks up work that was only queued while the first one ran, such as a layout
    // that follows a resize.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(HelpScreenTest, TabsShowOneSectionAtATime)
{
    EXPECT_EQ(help().sectionKeys(), (QStringList { "about", "navigation", "practice", "shortcuts", "faq" }));
    EXPECT_EQ(help().currentSection(), "about");
    const QStringList labels { "About", "Navigation", "Practice", "Shortcuts", "Faq" };
    // Runs parallel to `labels` and to the section keys, so the three must keep the same order.
    // The names are spelled out because "shortcuts" does not follow the pattern of key plus
    // "Section".
    const QStringList sections { "aboutSection", "navigationSection", "practiceSection", "keyboardShortcutsSection",
                                 "faqSection" };
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const QString key = help().sectionKeys().at(i);
        SCOPED_TRACE(key.toStdString());
        FilledButton* tab = help().tab(key);
        EXPECT_EQ(tab->text(), labels.at(i));
        EXPECT_EQ(tab->accessibleName(), labels.at(i));
        // The old section may be deleted while the tab is pressed. The guarded pointer then
        // becomes null and the check on it is skipped, as it also is in the first round if "about"
        // keeps its widget.
        const QPointer<QWidget> before = help().sectionWidget();
        pressTab(key);
        EXPECT_EQ(help().currentSection(), key);
        EXPECT_EQ(help().sectionWidget()->objectName(), sections.at(i));
        // The section it replaced is out of sight at once, before it is gone.
        if (before && before != help().sectionWidget()) {
            EXPECT_TRUE(before->isHidden());
        }
        // Goes through the tabs that should not be marked as well, so a previous tab that kept its
        // colour or its selected state is caught.
        for (const QString& other : help().sectionKeys()) {
            EXPECT_EQ(help().tab(other)->fillColor() == QColor::fromRgba(0xFF5600AA), other == key) << other.toStdString();
            // A screen reader hears page tabs, the shown section's selected, not check boxes.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(help().tab(other));
            EXPECT_EQ(accessible->role(), QAccessible::PageTab);
            EXPECT_EQ(accessible->state().selected, other == key) << other.toStdString();
            // The tabs need a common parent with this role and name, so that assistive tools
            // present them as one group.
            EXPECT_EQ(accessible->parent()->role(), QAccessible::PageTabList);
            EXPECT_EQ(accessible->parent()->text(QAccessible::Name), QStringLiteral("Help sections"));
        }
    }
}

TEST_F(HelpScreenTest, PreviousAndNextStepThroughTheSectionsInOrder)
{
    struct Case {
        const char* section;
        const char* previous;
        const char* next;
    };
    // A null neighbour marks an end of the row, where the matching button must not exist.
    const Case cases[] = {
        { "about", nullptr, "navigation" },
        { "navigation", "about", "practice" },
        { "practice", "navigation", "shortcuts" },
        { "shortcuts", "practice", "faq" },
        { "faq", "shortcuts", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        // Tries both neighbours of a section. With five sections and two ends that makes 5 * 2 - 2
        // = 8 clicks.
        for (const char* press : { c.previous, c.next }) {
            if (!press)
                continue;
            // Needed in each round, because the click of the round before has left the section.
            help().changeSection(QString::fromUtf8(c.section));
            EXPECT_EQ(help().previousButton() != nullptr, c.previous != nullptr);
            EXPECT_EQ(help().nextButton() != nullptr, c.next != nullptr);
            // This compares pointers, not texts. It works because `press` is copied from the same
            // case.
            StandartButton* button = press == c.previous ? help().previousButton() : help().nextButton();
            EXPECT_EQ(button->text(), press == c.previous ? "Previous" : "Next");
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(help().currentSection(), QString::fromUtf8(press));
        }
    }
}

TEST_F(HelpScreenTest, ScrollToTopShowsFromFiveHundredPixels)
{
    // A low window makes the shortcuts section taller than its view, so that there is something to
    // scroll.
    resize(1000, 600);
    pressTab(QStringLiteral("shortcuts"));
    settle();
    // A scroll bar limits a value to its maximum, so with too short a section the distances below
    // would not be reached. 520 leaves a little room above the largest, 510.
    ASSERT_GE(scrollBar().maximum(), 520) << "the section must scroll far enough for this test";
    struct Case {
        int distance;
        bool shown;
    };
    // The limit itself counts: 499 hides the button and 500 shows it. The way back down checks
    // that it disappears again.
    const Case cases[] = { { 499, false }, { 500, true }, { 510, true }, { 499, false }, { 0, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        scrollBar().setValue(c.distance);
        // No events are processed after the scroll, so the button must follow the scroll bar
        // directly.
        EXPECT_EQ(help().isScrollToTopShown(), c.shown);
        EXPECT_EQ(help().scrollToTopButton()->isVisible(), c.shown);
    }
    EXPECT_EQ(help().scrollToTopButton()->accessibleName(), "Scroll to top");

    // The button brings the section back to its top over half a second.
    scrollBar().setValue(scrollBar().maximum());
    QTest::mouseClick(help().scrollToTopButton(), Qt::LeftButton);
    QVariantAnimation* animation = help().scrollAnimation();
    EXPECT_EQ(animation->duration(), 500);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic);
    // Jumps to the end of the animation, so the test does not have to wait the half second.
    animation->setCurrentTime(animation->duration());
    EXPECT_EQ(scrollBar().value(), 0);
    EXPECT_FALSE(help().isScrollToTopShown());

    // Another tab while scrolled down starts at its top.
    scrollBar().setValue(scrollBar().maximum());
    // The section is left at its lowest point, so a scroll position carried over to the next tab
    // would show up here.
    pressTab(QStringLiteral("practice"));
    settle();
    EXPECT_EQ(scrollBar().value(), 0);
    EXPECT_FALSE(help().isScrollToTopShown());
}

TEST_F(HelpScreenTest, ShortcutTableTakesTwoColumnsOnlyWhenWide)
{
    pressTab(QStringLiteral("shortcuts"));
    struct Case {
        int windowWidth;
        QList<QStringList> columns;
    };
    // The wide case comes twice to check that the second column returns after a narrow window. In
    // one column the groups keep their reading order: the first column's, then the second's.
    const Case cases[] = {
        { 1440, { { "Navigation", "Playback Controls" }, { "Practice Mode", "Other" } } },
        { 860, { { "Navigation", "Playback Controls", "Practice Mode", "Other" } } },
        { 1440, { { "Navigation", "Playback Controls" }, { "Practice Mode", "Other" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        resize(c.windowWidth, 800);
        settle();
        // The table may be a direct child of the section widget or the section widget itself, so
        // both are tried. It is looked up in each round, after the layout has settled.
        auto* table = help().sectionWidget()->findChild<KeyboardShortcutsSection*>(QString(), Qt::FindDirectChildrenOnly);
        if (!table)
            table = qobject_cast<KeyboardShortcutsSection*>(help().sectionWidget());
        ASSERT_TRUE(table);
        // The outer list has one entry per column, so 1440 expects 2 and 860 expects 1.
        EXPECT_EQ(table->columnCount(), int(c.columns.size()));
        EXPECT_EQ(table->columnTitles(), c.columns);
    }
}

TEST_F(HelpScreenTest, EachMetronomeKeyIsLabelledWithWhatItDoes)
{
    pressTab(QStringLiteral("shortcuts"));
    QStringList rows;
    // Rows are found by the object name they share, and their accessible names have the form
    // "keys: action".
    for (QWidget* row : help().sectionWidget()->findChildren<QWidget*>(QStringLiteral("shortcut")))
        rows << row->accessibleName();
    // Counts the rows of the whole section, so adding or removing a shortcut means changing this
    // number.
    EXPECT_EQ(rows.size(), 27);
    EXPECT_TRUE(rows.contains("Comma: Decrease metronome sound"));
    EXPECT_TRUE(rows.contains("R: Toggle recording"));
    EXPECT_TRUE(rows.contains("T: Tap along with the clicks (latency calibration)"));
    EXPECT_TRUE(rows.contains("Period: Increase metronome sound"));
    EXPECT_TRUE(rows.contains("Ctrl/Cmd + 1: Go to Library"));
    EXPECT_TRUE(rows.contains("Esc: Exit to score view"));
    EXPECT_TRUE(rows.contains("W: Where am I? Says the section, position, tempo and next section"));
}

// The practice screen's lines are its action table's, with the keys it binds (the pedal's keys
// beside Enter and Space), in the order of the help, under a note on when those keys work.
TEST_F(HelpScreenTest, PracticeLinesShowTheKeysThePracticeScreenBinds)
{
    pressTab(QStringLiteral("shortcuts"));
    QStringList rows;
    for (QWidget* row : help().sectionWidget()->findChildren<QWidget*>(QStringLiteral("shortcut")))
        rows << row->accessibleName();
    const QStringList playback { "Enter or Page Down: Start playback / Continue to next section", "Space or Page Up: Stop playback",
                                 "Left: Previous section", "Right: Next section" };
    // Three rows come before the playback group and four belong to it, so at least 3 + 4 = 7 are
    // needed for the slice below.
    ASSERT_GE(rows.size(), 7);
    EXPECT_EQ(rows.mid(3, 4), playback);
    EXPECT_TRUE(rows.contains("Up: Increase current section volume"));
    EXPECT_TRUE(rows.contains("O: Save/Load session"));
    EXPECT_TRUE(rows.contains("Minus: One recorded tempo slower (while playing, from the next beat)"));
    EXPECT_TRUE(rows.contains("Plus or =: One recorded tempo faster (while playing, from the next beat)"));
    // The wording in these rows is compared in full, so a changed action text has to be changed
    // here too.
    EXPECT_TRUE(rows.contains("Backspace: Tempo ladder: one rung back (too fast)"));
    EXPECT_TRUE(rows.contains("C: Toggle count-in before a section you start"));
    auto* note = help().sectionWidget()->findChild<QLabel*>(QStringLiteral("practiceKeysNote"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains(QStringLiteral("whatever you clicked last")));
}

// The lines show the bindings in effect: keys and pedals learnt, a hold, an action left without any.
TEST_F(HelpScreenTest, PracticeLinesShowTheKeysAndPedalsBoundNow)
{
    PracticePresenter& practice = context().practice;
    // A copy to edit. The presenter's own bindings stay as they are until setBindings() below.
    InputBindings bindings = practice.bindings();
    // Down is added to the keys this action already has and is taken away from the volume action,
    // as the expected rows show.
    bindings.bind(QStringLiteral("StartOrContinue"), InputBinding::key(Qt::Key_Down));
    // Control change 64 on channel 1, which the row must show as "CC 64 on channel 1".
    bindings.bind(QStringLiteral("Stop"), InputBinding::midi({ MidiControl::Kind::controlChange, 1, 64 }));
    // Holding a key is a gesture of its own: Page Down keeps starting playback when pressed, while
    // holding it toggles the loop.
    bindings.bind(QStringLiteral("Loop"), InputBinding::key(Qt::Key_PageDown, InputBinding::Gesture::hold));
    bindings.clear(QStringLiteral("ToggleMetronomeIntent"));
    // Learnt while the shortcuts are shown: they follow.
    pressTab(QStringLiteral("shortcuts"));
    // The section is already open, and the rows are read straight afterwards with no events
    // processed, so they must be up to date when this returns.
    practice.setBindings(bindings);
    QStringList rows;
    for (QWidget* row : help().sectionWidget()->findChildren<QWidget*>(QStringLiteral("shortcut")))
        rows << row->accessibleName();
    EXPECT_TRUE(rows.contains("Enter or Page Down or Down: Start playback / Continue to next section"));
    EXPECT_TRUE(rows.contains("Space or Page Up or CC 64 on channel 1: Stop playback"));
    EXPECT_TRUE(rows.contains("L or Hold Page Down: Toggle section loop"));
    // A key has one action per gesture, so the volume row must not list Down any more.
    EXPECT_FALSE(rows.contains("Down: Decrease current section volume"));
    // Compares only the ends of the rows, so the action left without a key is found whatever might
    // stand in front of its text.
    for (const QString& row : rows)
        EXPECT_FALSE(row.endsWith(QStringLiteral("Toggle metronome sound"))) << row.toStdString();
}

TEST_F(HelpScreenTest, FaqCardsOpenAndCloseAndStartClosed)
{
    pressTab(QStringLiteral("faq"));
    const QList<FaqItem*> items = help().sectionWidget()->findChildren<FaqItem*>();
    // Guards the access by index below, which needs at least three cards.
    ASSERT_EQ(items.size(), 4);
    QStringList questions;
    for (FaqItem* item : items) {
        questions << item->question();
        // The flag and the body are checked separately, as a card could report itself closed and
        // still show its answer.
        EXPECT_FALSE(item->isExpanded());
        EXPECT_FALSE(item->body()->isVisible());
    }
    EXPECT_EQ(questions.mid(0, 3), (QStringList { "Is the app free to use?", "Can the app be used offline?",
                                                  "What if there is a problem with the app?" }));
    QTest::mouseClick(items.at(1)->header(), Qt::LeftButton);
    EXPECT_TRUE(items.at(1)->isExpanded());
    EXPECT_TRUE(items.at(1)->body()->isVisible());
    EXPECT_TRUE(items.at(1)->body()->findChild<QWidget*>(QStringLiteral("importantNote")));
    // The keyboard opens them too.
    items.at(2)->header()->setFocus(Qt::TabFocusReason);
    // Sent to the header after it takes the focus, so a card opens without the mouse.
    QTest::keyClick(items.at(2)->header(), Qt::Key_Space);
    EXPECT_TRUE(items.at(2)->isExpanded());
    QTest::mouseClick(items.at(1)->header(), Qt::LeftButton);
    EXPECT_FALSE(items.at(1)->isExpanded());

    // Shown again, the section starts with every card closed.
    pressTab(QStringLiteral("about"));
    pressTab(QStringLiteral("faq"));
    // The cards are searched for afresh, since those in `items` belong to the section shown
    // earlier and may no longer exist.
    for (FaqItem* item : help().sectionWidget()->findChildren<FaqItem*>())
        EXPECT_FALSE(item->isExpanded());
}

// Uses plain TEST, as these functions only build strings and need no window.
TEST(HelpTexts, AnswersCarryTheContactAddressAndTheYear)
{
    EXPECT_EQ(freeToUseAnswer(QStringLiteral("maker@quorvel.example")),
              "Yes, it is. If you use Quorvel for commercial purposes (for example paid performances or recordings), "
              "please contact us at maker@quorvel.example.");
    // With an empty address the sentence ends after "contact us", without a dangling "at".
    EXPECT_TRUE(freeToUseAnswer(QString()).endsWith("please contact us."));
    // The year is passed in, so the result does not depend on the clock.
    EXPECT_TRUE(creditsAnswer(2031).endsWith(" 2031"));
}

} // namespace
} // namespace quorvel::test
