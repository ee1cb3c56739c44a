// The frame around the screens on the real holders: the title bar of each screen with its
// links, the side panel, the floating refresh button, the status bar of the score screen, the
// tablet tabs, drawer and footer, and what assistive technology is told about all of it.
#include "support/app_fixture.h"

#include "components/accessibility.h"
#include "components/icon_button.h"
#include "components/library/find_score_dialog.h"
#include "components/score/score_links.h"
#include "components/social_button.h"
#include "layout/footer.h"
#include "layout/nav.h"
#include "layout/navigation_item.h"
#include "layout/navigation_panel.h"
#include "layout/refresh_button.h"
#include "layout/side_panel.h"
#include "layout/status_bar.h"
#include "layout/tablet_drawer.h"
#include "layout/tablet_tab_bar.h"
#include "layout/title_bar.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

namespace quorvel::test {
namespace {


// Drives the real window and reads the frame's widgets back through layout(). Each test begins
// with a loaded library, then changes screen by clicks, keys or the navigation provider, and
// compares what the title bar, panels and bars show. The providers behind context() are the shared
// state, so steps build on each other: a score has to be opened from a library card before its
// titles and links can be checked. Opened web addresses are collected in browser->opened, which
// grows over the course of a test.
class ShellTest : public AppFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first and the wait second, so that a test body can click a card
        // straight away.
        AppFixture::SetUp();
        waitForLibrary();
    }

    void openViolin()
    {
        // A fatal assertion returns from this helper only, not from the test that called it, so a
        // missing card can be followed by further failures there. It also requires the helper to
        // return void.
        ASSERT_TRUE(clickLibraryCard(violinId)) << "no card for " << violinId.toStdString();
        waitForScoreScreen();
    }

    void show(int screen)
    {
        // Goes through the provider instead of the panel, so it works for screens and layouts
        // without an entry to click. Events are processed afterwards so that the widgets have
        // reacted before the test reads them.
        context().navigation.setNavigationIndex(screen);
        QCoreApplication::processEvents();
    }
};

TEST_F(ShellTest, TitleBarNamesTheScreenOrTheOpenedScore)
{
    TitleBar& bar = layout().titleBar();
    EXPECT_EQ(bar.title(), "L I B R A R Y");
    // Compared with the theme's own colour rather than a literal, so a changed palette does not
    // break the test.
    EXPECT_EQ(bar.barColor(), AppColors::backroundColor(context().theme.themeData()));
    EXPECT_EQ(bar.leftAreaWidth(), 56);
    show(NavigationProvider::help);
    EXPECT_EQ(bar.title(), "H E L P");

    // The score screen: composer left and short title right, in capitals, the links between.
    show(NavigationProvider::library);
    // Clicks a library card, which is why the library is shown again after help.
    openViolin();
    // The plain title is empty here because composer and short title take its place.
    EXPECT_EQ(bar.title(), "");
    EXPECT_EQ(bar.composerText(), "HELENE MARCHETTI");
    EXPECT_EQ(bar.scoreTitleText(), "VIOLIN CONCERTO");
    ASSERT_TRUE(bar.scoreLinks()->isVisible());
    QPushButton* full = bar.scoreLinks()->fullScoreButton();
    EXPECT_EQ(full->text(), "Full Score");
    // The fixture's score has no piano part: that link has no text and cannot be pressed.
    EXPECT_EQ(bar.scoreLinks()->pianoScoreButton()->text(), "");
    EXPECT_FALSE(bar.scoreLinks()->pianoScoreButton()->isEnabled());
    QTest::mouseClick(full, Qt::LeftButton);
    // Fatal on purpose: first() must not be called on an empty list.
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened.first(), QUrl(*context().score.currentScore()->fullScoreUrl));
}

TEST_F(ShellTest, PracticeTitleBarOffersThePartsAndTheSupportLinks)
{
    openViolin();
    show(NavigationProvider::practice);
    TitleBar& bar = layout().titleBar();
    EXPECT_EQ(bar.title(), "P R A C T I C E");
    EXPECT_EQ(bar.leftAreaWidth(), 100);
    EXPECT_TRUE(bar.fullScoreButton()->isVisible());
    // Without a piano part the practice bar hides the button, while the score screen keeps its
    // link in place, empty and disabled.
    EXPECT_FALSE(bar.pianoScoreButton()->isVisible());
    EXPECT_TRUE(bar.supportButton()->isVisible());
    EXPECT_EQ(bar.supportButton()->toolTip(), "Support Quorvel");
    EXPECT_EQ(bar.bugButton()->toolTip(), "Report a bug");

    QTest::mouseClick(bar.supportButton(), Qt::LeftButton);
    QTest::mouseClick(bar.bugButton(), Qt::LeftButton);
    QTest::mouseClick(bar.fullScoreButton(), Qt::LeftButton);
    // The list keeps the order of the clicks: support, bug, full score. For the third only the
    // count is checked.
    ASSERT_EQ(browser->opened.size(), 3);
    EXPECT_EQ(browser->opened.at(0), QUrl("https://donate.example/quorvel"));
    EXPECT_EQ(browser->opened.at(1), QUrl("https://chat.example/bugs"));

    show(NavigationProvider::help);
    EXPECT_FALSE(bar.supportButton()->isVisible());
    EXPECT_FALSE(bar.fullScoreButton()->isVisible());
}

TEST_F(ShellTest, ScoreScreenKeepsTheLibraryEntryHighlightedAndShowsTheSection)
{
    openViolin();
    const QList<NavigationItem*> items = layout().sidePanel().navigation()->items();
    ASSERT_EQ(items.size(), 3);
    // Entry 0 is the library, 1 practice and 2 help. The score screen has no entry of its own, so
    // the library's stays selected.
    EXPECT_TRUE(items.at(0)->isSelected());
    // The first section is current once its movement is set; its image loads after that.
    QSignalSpy changed(&context().score, &ScoreProvider::changed);
    // The condition is tested before each wait, so a section that is already set does not stall
    // the test. A signal may also announce some other change, hence the loop rather than a single
    // wait.
    while (!context().score.currentSection())
        ASSERT_TRUE(changed.wait(10000));
    const QStringList texts = layout().statusBar().itemTexts();
    // Guards the at(2) and at(3) below. The help screen shows one item fewer, as checked at the
    // end.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts.at(2), "Current score: Violin Concerto - Helene Marchetti");
    // Built from the provider's own state, so the test does not depend on which section of the
    // fixture comes first.
    EXPECT_EQ(texts.at(3), QStringLiteral("Current section: ") + context().score.currentMovement()->title
                               + QStringLiteral(" / ") + context().score.currentSection()->name);
    show(NavigationProvider::help);
    EXPECT_EQ(layout().statusBar().itemTexts().size(), 3);
}

TEST_F(ShellTest, RefreshButtonFloatsOnTheLibraryOnlyAndReloadsIt)
{
    RefreshButton& refresh = layout().refreshButton();
    EXPECT_TRUE(refresh.isVisible());
    EXPECT_EQ(refresh.button()->toolTip(), "Refresh Library");
    EXPECT_EQ(refresh.button()->accessibleName(), "Refresh library");
    EXPECT_FALSE(refresh.isShowingProgress());
    QTest::mouseClick(refresh.button(), Qt::LeftButton);
    // Nothing waits between the click and these two checks: loading and its progress sign must
    // both have begun by the time the click is handled.
    EXPECT_TRUE(context().library.isLoading());
    EXPECT_TRUE(refresh.isShowingProgress());
    waitForLibrary();
    EXPECT_FALSE(refresh.isShowingProgress());

    show(NavigationProvider::help);
    EXPECT_FALSE(refresh.isVisible());
    show(NavigationProvider::library);
    // The library is still the current screen, so it is the narrow width alone that hides the
    // button.
    resize(980, 700);
    EXPECT_FALSE(refresh.isVisible());
}

TEST_F(ShellTest, TabletTabsDrawerAndFooter)
{
    resize(980, 700);
    ASSERT_TRUE(layout().isTabletLayout());
    TabletTabBar& tabs = layout().tabBar();
    EXPECT_TRUE(tabs.isVisible());
    EXPECT_FALSE(layout().statusBar().isVisible());
    EXPECT_FALSE(layout().footer().isVisible());

    struct Case {
        int screen;
        int tab;
    };
    // Only screens 1 and 3 have a tab other than the first; 0, 2 and 4 all map to tab 0. In this
    // order the tab goes 1, 2, 0 and then stays at 0 for the last two, so both a moving and an
    // unmoved highlight are covered.
    for (const Case& c : { Case { 1, 1 }, Case { 3, 2 }, Case { 2, 0 }, Case { 4, 0 }, Case { 0, 0 } }) {
        context().navigation.setCurrentIndex(c.screen);
        EXPECT_EQ(tabs.selectedTab(), c.tab) << c.screen;
        // Ends the animation at once so the next case starts at rest. The selected tab is checked
        // before this, since it must be right while the highlight is still sliding.
        tabs.finishSlide();
        EXPECT_FALSE(tabs.isSliding());
    }
    // Tapping the help tab shows help and highlights it.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    EXPECT_EQ(context().navigation.currentIndex(), int(NavigationProvider::help));
    EXPECT_EQ(context().navigation.selectedIndex(), int(NavigationProvider::help));

    // The practice screen shows the support links in the corner, 48 from the right and 64
    // from the bottom.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    Footer& footer = layout().footer();
    ASSERT_TRUE(footer.isVisible());
    // QRect::right() is left + width - 1, hence the extra 1: in a layout 980 wide, a footer whose
    // right() is 931 leaves 980 - 931 - 1 = 48. The bottom works the same way.
    EXPECT_EQ(layout().width() - footer.geometry().right() - 1, 48);
    EXPECT_EQ(layout().height() - footer.geometry().bottom() - 1, 64);
    QTest::mouseClick(footer.bugButton(), Qt::LeftButton);
    ASSERT_EQ(browser->opened.size(), 1);
    EXPECT_EQ(browser->opened.first(), QUrl("https://chat.example/bugs"));
    // Practice is still the current screen, so the footer disappears because of the width alone.
    resize(1200, 800);
    EXPECT_FALSE(footer.isVisible());

    // The menu opens the drawer with the same side panel; Escape closes it.
    resize(980, 700);
    QTest::mouseClick(&layout().menuButton(), Qt::LeftButton);
    TabletDrawer& drawer = layout().drawer();
    // The drawer slides, so its state is read only after the slide has been finished, here and
    // after Escape.
    drawer.finishSlide();
    EXPECT_TRUE(drawer.isOpen());
    EXPECT_TRUE(drawer.panel()->isVisible());
    ASSERT_TRUE(drawer.panel()->navigation());
    EXPECT_TRUE(drawer.panel()->navigation()->items().isEmpty()) << "the tabs replace the entries on a tablet";
    EXPECT_EQ(drawer.panel()->width(), MyDrawer::drawerWidth);
    QTest::keyClick(&drawer, Qt::Key_Escape);
    drawer.finishSlide();
    EXPECT_FALSE(drawer.isOpen());
    EXPECT_FALSE(drawer.isVisible());
}

// Every control that can be pressed or changed has a name, no icon glyph reaches assistive
// technology as a name or text, and decorative pictures are hidden.
TEST_F(ShellTest, TheNavigationIsReachedByTabAndAnswersEnter)
{
    waitForLibrary();
    const QList<NavigationItem*> items = layout().sidePanel().navigation()->items();
    ASSERT_EQ(items.size(), 3);
    // From the search field, Tab goes round the window and stops at every entry.
    libraryScreen().findChild<QLineEdit*>()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // The limit of 80 presses ends the loop if Tab never reaches some entry; the comparison below
    // then fails with the names that were found.
    for (int i = 0; i < 80 && reached.size() < 3; ++i) {
        // Each press goes to whichever widget holds the focus at that moment, as a real keyboard
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (NavigationItem* item : items) {
            if (QApplication::focusWidget() == item && !reached.contains(item->accessibleName()))
                reached << item->accessibleName();
        }
    }
    // Sorted because the test asks whether each entry is reached, not in which order.
    reached.sort();
    EXPECT_EQ(reached, (QStringList { "Help", "Library", "Practice" }));

    NavigationItem* practice = items.at(1);
    // Focus is set directly, so Return and Space are tested apart from the Tab order.
    practice->setFocus(Qt::TabFocusReason);
    QTest::keyClick(practice, Qt::Key_Return);
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::practice);
    NavigationItem* help = items.at(2);
    help->setFocus(Qt::TabFocusReason);
    QTest::keyClick(help, Qt::Key_Space);
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::help);
    // A click shows the screen without taking the keyboard from where it is.
    QTest::mouseClick(items.at(0), Qt::LeftButton);
    EXPECT_EQ(context().navigation.currentIndex(), NavigationProvider::library);
    EXPECT_NE(QApplication::focusWidget(), items.at(0));
}

TEST_F(ShellTest, AssistiveTechnologyHearsNamesNeverGlyphs)
{
    // Walks the visible widgets of one window. It sees only the screen that is showing, so each
    // screen must be opened before its call.
    auto checkWindow = [](QWidget& window, const char* where) {
        int controls = 0;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible)
                continue;
            const QString name = accessible->text(QAccessible::Name);
            const QString value = accessible->text(QAccessible::Value);
            for (const QString& text : { name, value, accessible->text(QAccessible::Description) }) {
                // U+E000 to U+F8FF is Unicode's private use area, where icon fonts keep their
                // glyphs: U+E5CD would fail, a letter such as U+0041 passes.
                for (QChar c : text)
                    EXPECT_FALSE(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
                        << where << ": a glyph in the accessible text of " << widget->metaObject()->className();
            }
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget)
                || qobject_cast<QLineEdit*>(widget);
            // Disabled controls may be nameless, like the piano link with its empty text when the
            // score has no such part. The glyph check above still covers them.
            if (control && widget->isEnabled()) {
                ++controls;
                EXPECT_FALSE(name.trimmed().isEmpty())
                    << where << ": a nameless " << widget->metaObject()->className() << " "
                    << widget->objectName().toStdString();
            }
        }
        // Keeps the check from passing on a window in which hardly any controls were found.
        EXPECT_GE(controls, 2) << where;
    };
    checkWindow(app->window(), "library");
    openViolin();
    checkWindow(app->window(), "score");
    show(NavigationProvider::practice);
    checkWindow(app->window(), "practice");
    show(NavigationProvider::library);
    // The dialog is checked as a window of its own and has to be opened before findScoreDialog()
    // is dereferenced.
    layout().openFindScoreDialog();
    checkWindow(*layout().findScoreDialog(), "find-score dialog");

    // The application's emblem is decoration.
    QWidget* emblem = layout().sidePanel().findChild<Nav*>()->iconBand();
    // Checks both the mark on the widget and its effect, the invisible state that assistive
    // technology reads.
    EXPECT_TRUE(isMarkedDecorative(emblem));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(emblem)->state().invisible);
    // Roles: a switch-like tab list, a text field, buttons.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&layout().tabBar())->role(), QAccessible::PageTabList);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(layout().refreshButton().button())->role(), QAccessible::Button);
}

} // namespace
} // namespace quorvel::test
