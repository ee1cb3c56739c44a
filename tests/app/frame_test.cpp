// Starts the whole frame on the offscreen platform and looks at it as a person would: the
// window's title, the screen shown, the title bar and status bar texts, driven by keys and
// clicks.
#include "app/application.h"
#include "app/main_window.h"
#include "app/window_placement.h"
#include "components/question_dialog.h"
#include "platform/preference_store.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"
#include "layout/navigation_item.h"
#include "layout/responsive_layout.h"
#include "layout/screen_stack.h"
#include "layout/status_bar.h"
#include "layout/title_bar.h"
#include "platform/reachability.h"
#include "platform/virtual_scheduler.h"
#include "providers/navigation_provider.h"
#include "screens/performance_screen.h"
#include "screens/help_screen.h"
#include "screens/library_screen.h"
#include "screens/score_screen.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Builds a complete Application for each FrameTest on a temporary folder, a virtual clock and a
// connection state set by hand, then drives it with keys, clicks and provider calls and reads the
// result back from the widgets. SetUp() has to see the window exposed and active first, because Qt
// offers shortcuts according to the active window. The Application owns the scripted connection,
// and the fixture keeps a plain pointer to it so that a test can report a change. The window
// placement table stands apart: it calls fitWindow() with plain rectangles and needs no window.
class ScriptedReachability final : public Reachability {
public:
    // Before the first report() the status holds no value, which is answered here as not
    // reachable.
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto reachability = std::make_unique<ScriptedReachability>();
        // Taken before the move below empties the unique_ptr; it stays valid as long as `app`
        // lives.
        monitor = reachability.get();
        Settings settings;
        settings.documentsDir = dir.path();
        app = std::make_unique<Application>(settings, Application::Options {
            .preferencesFile = dir.filePath(QStringLiteral("preferences.ini")),
            .reachability = std::move(reachability),
            .scheduler = std::make_unique<VirtualScheduler>(),
            .browser = {},
            .audioDevice = {},
        });
        // Nothing here calls show(), so this also checks that building the Application opens the
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    }

    // The name of the screen shown, if it is visible: the library screen's navigation label,
    // or the text of a placeholder screen's label.
    QString shownScreenLabel() const
    {
        // Reads the stack itself and not the navigation index, so a test notices when the index
        // changed but the screen did not. An unknown or hidden screen gives an empty text, which
        // fails the comparison instead of crashing.
        QWidget* screen = app->layout().screenStack().currentScreen();
        if (!screen || !screen->isVisible())
            return {};
        if (qobject_cast<LibraryScreen*>(screen))
            return app->context().navigation.screens().at(NavigationProvider::library).label;
        if (qobject_cast<ScoreScreen*>(screen))
            return app->context().navigation.screens().at(NavigationProvider::score).label;
        // The practice screen is built; it has no placeholder label of its own.
        if (qobject_cast<PerformanceScreen*>(screen))
            return app->context().navigation.screens().at(NavigationProvider::practice).label;
        if (qobject_cast<HelpScreen*>(screen))
            return app->context().navigation.screens().at(NavigationProvider::help).label;
        auto* label = screen->findChild<QLabel*>(QStringLiteral("placeholderLabel"));
        return label && label->isVisible() ? label->text() : QString();
    }

    void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        // The events are processed afterwards so that work the key press only queued is done
        // before the test looks.
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }

    // Declared before `app` and so destroyed after it: the folder with the preferences file
    // outlives the program that uses it.
    QTemporaryDir dir;
    ScriptedReachability* monitor = nullptr;
    std::unique_ptr<Application> app;
};

TEST_F(FrameTest, WindowOpensTitledOnTheLibraryWithItsFrameInsideTheWorkArea)
{
    MainWindow& window = app->window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvel"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.maximumSize(), QSize(2440, 1600));
    // The offscreen screen (800 × 600) is smaller than the initial size and the minimum with a
    // frame around them: the window takes the whole work area, frame and all.
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()));
    // QRect's right() and bottom() lie one pixel inside the true edge, but that cancels out here
    // since both rectangles are measured the same way.
    const QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
    // boundedTo() takes the smaller width and the smaller height separately. On an 800 × 600 work
    // area with a 37-pixel title bar, both this size and the minimum below come to 800 × 563;
    // without a frame, to 800 × 600.
    EXPECT_EQ(window.size(), QSize(1440, 900).boundedTo(available.marginsRemoved(frame).size()));
    EXPECT_EQ(window.minimumSize(), QSize(800, 600).boundedTo(available.marginsRemoved(frame).size()));
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("L I B R A R Y"));
    EXPECT_EQ(app->layout().titleBar().title(), QStringLiteral("L I B R A R Y"));
}

TEST_F(FrameTest, WindowIsTitledWithTheOpenScore)
{
    Score score;
    score.shortTitle = QStringLiteral("Las Salinas");
    score.composer = QStringLiteral("Tomás Larrañeta");
    // The title has to follow the provider at once, as no events are processed before it is read.
    // The composer is set but must not appear.
    app->context().score.setCurrentScore(score);
    EXPECT_EQ(app->window().windowTitle(), QStringLiteral("Las Salinas \u2014 Quorvel"));
    app->context().score.setCurrentScore(std::nullopt);
    EXPECT_EQ(app->window().windowTitle(), QStringLiteral("Quorvel"));
}

TEST_F(FrameTest, ControlQClosesTheWindowAfterTheSaveQuestionWhereItApplies)
{
    MainWindow& window = app->window();
    // A session changed since it was saved: the practice screen's question comes first.
    app->context().playlist.setSessionChanged(true);
    press(&window, Qt::Key_Q);
    auto* question = window.findChild<QuestionDialog*>(QStringLiteral("saveSessionQuestion"));
    // press() has to return while the question is still open. A dialog that ran its own event loop
    // would hold the test inside press(), and the button could never be clicked.
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(window.isVisible());
    question->answerButton(QStringLiteral("Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "Cancel stays";
    // The question may have taken the activation with it, and the next Ctrl+Q needs the main
    // window active again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    press(&window, Qt::Key_Q);
    // Looked up again, as the pointer from the cancelled question may no longer be valid.
    question = window.findChild<QuestionDialog*>(QStringLiteral("saveSessionQuestion"));
    ASSERT_NE(question, nullptr);
    question->answerButton(QStringLiteral("Don't Save"))->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());

    // Nothing to save: the window closes at once.
    window.show();
    // The same window object is used again, so closing it may hide it but must not delete it.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Set by hand, so that this step does not depend on whether Don't Save clears the flag.
    app->context().playlist.setSessionChanged(false);
    press(&window, Qt::Key_Q);
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowPlacement, FitsTheFrameIntoTheWorkArea)
{
    const QSize initial(1440, 900);
    const QSize minimum(800, 600);
    const QMargins titleBar(0, 37, 0, 0);
    // `wanted` and `expected` are the window without its frame, while `available` has to hold the
    // frame as well. No `wanted` means that no earlier placement is known and the initial size is
    // used.
    struct Case {
        const char* name;
        std::optional<QRect> wanted;
        QMargins frame;
        QRect available;
        QRect expected;
    };
    // On the large screen the framed window is 1440 × 937, so it is centred at x = (2560 - 1440) /
    // 2 = 560 and y = (1440 - 937) / 2 = 251, rounded down, and the content starts 37 lower, at
    // 288. A window off the edges keeps its size and is pushed back: 1920 - 900 = 1020 and 1050 -
    // 700 = 350. Where the work area is too small the minimum gives way: 560 - 37 = 523, below
    // 600.
    const Case cases[] = {
        // The first start on a 1440 × 900 screen with a 28-pixel panel: the title bar fits too.
        { "first start, 1440x900", std::nullopt, titleBar, QRect(0, 28, 1440, 872), QRect(0, 65, 1440, 835) },
        { "first start, 1366x768", std::nullopt, titleBar, QRect(0, 0, 1366, 740), QRect(0, 37, 1366, 703) },
        { "first start, large screen", std::nullopt, titleBar, QRect(0, 0, 2560, 1440), QRect(560, 288, 1440, 900) },
        { "left where it was", QRect(100, 140, 1000, 700), titleBar, QRect(0, 0, 1920, 1050), QRect(100, 140, 1000, 700) },
        { "larger than the screen now", QRect(200, 100, 1800, 1100), titleBar, QRect(0, 0, 1366, 740),
          QRect(0, 37, 1366, 703) },
        { "off the right and bottom edges", QRect(1500, 900, 900, 700), titleBar, QRect(0, 0, 1920, 1050),
          QRect(1020, 350, 900, 700) },
        { "off the left and top edges", QRect(-300, -20, 900, 700), titleBar, QRect(0, 0, 1920, 1050),
          QRect(0, 37, 900, 700) },
        { "a second screen to the right", QRect(2000, 100, 900, 700), titleBar, QRect(1920, 0, 1280, 1024),
          QRect(2000, 100, 900, 700) },
        { "a work area below the minimum", std::nullopt, titleBar, QRect(0, 0, 1024, 560), QRect(0, 37, 1024, 523) },
        { "no frame known", std::nullopt, QMargins(), QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768) },
    };
    for (const Case& c : cases) {
        const QRect fitted = fitWindow(c.wanted, initial, c.frame, c.available, minimum);
        EXPECT_EQ(fitted, c.expected) << c.name << ": " << fitted.x() << "," << fitted.y() << " " << fitted.width() << "x"
                                      << fitted.height();
        // Holds for every row whatever its expected value, so a mistyped expectation that lets the
        // frame stick out is caught too.
        EXPECT_TRUE(c.available.contains(fitted.marginsAdded(c.frame))) << c.name;
    }
}

// Start-up builds the screen it shows and no other; each is built the first time it is shown
// and kept.
TEST_F(FrameTest, AScreenIsBuiltWhenFirstShown)
{
    ScreenStack& screens = app->layout().screenStack();
    EXPECT_TRUE(qobject_cast<LibraryScreen*>(screens.screen(NavigationProvider::library)));
    // screen() must answer null for a screen not yet built and must not build it on being asked,
    // or this loop would defeat what it checks.
    for (const int index : { NavigationProvider::practice, NavigationProvider::score, NavigationProvider::help,
                             NavigationProvider::admin })
        EXPECT_EQ(screens.screen(index), nullptr) << index;
    // Searches the whole window, so a help screen built early but kept outside the stack is found
    // as well.
    EXPECT_FALSE(app->window().findChild<HelpScreen*>());

    app->context().navigation.setNavigationIndex(NavigationProvider::help);
    QWidget* help = screens.screen(NavigationProvider::help);
    ASSERT_TRUE(qobject_cast<HelpScreen*>(help));
    EXPECT_EQ(screens.currentScreen(), help);
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("H E L P"));
    EXPECT_EQ(screens.screen(NavigationProvider::practice), nullptr);
    // Leaving and coming back must give the same pointer; a rebuilt screen would lose its state.
    app->context().navigation.setNavigationIndex(NavigationProvider::library);
    app->context().navigation.setNavigationIndex(NavigationProvider::help);
    EXPECT_EQ(screens.screen(NavigationProvider::help), help);
}

TEST_F(FrameTest, ControlKeysSwitchScreens)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expectedLabel;
    };
    // The rows run in order on one window, and each starts from the screen the last one left.
    // Ctrl+3 opens help, so the two unbound rows expect help to stay; moving them would change
    // their expected labels.
    const Case cases[] = {
        { Qt::Key_2, Qt::ControlModifier, QStringLiteral("P R A C T I C E") },
        { Qt::Key_3, Qt::ControlModifier, QStringLiteral("H E L P") },
        { Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("H E L P") }, // not bound
        { Qt::Key_2, Qt::NoModifier, QStringLiteral("H E L P") },                          // not bound
        { Qt::Key_1, Qt::ControlModifier, QStringLiteral("L I B R A R Y") },
    };
    for (const Case& c : cases) {
        press(&app->window(), c.key, c.modifiers);
        EXPECT_EQ(shownScreenLabel(), c.expectedLabel) << QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_EQ(app->layout().titleBar().title(), c.expectedLabel);
    }
}

TEST_F(FrameTest, ControlKeysWorkWhileADialogHasTheFocus)
{
    // The dialog is a window of its own, so while it is active a shortcut with Qt's default window
    // scope on the main window would not fire.
    QDialog dialog(&app->window());
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();

    press(field, Qt::Key_3);
    EXPECT_EQ(app->context().navigation.currentIndex(), int(NavigationProvider::help));
    press(field, Qt::Key_F, Qt::NoModifier);
    // The text is exactly one letter, so this also shows that Ctrl+3 left nothing behind in the
    // field.
    EXPECT_EQ(field->text(), QStringLiteral("f")) << "unbound keys reach the focused field";
}

TEST_F(FrameTest, NavigationEntriesOfferLibraryPracticeAndHelp)
{
    // findChildren() gives siblings in the order of their parent's child list, so the comparison
    // below fixes the order of the entries too, and the positions 0 and 2 used later rest on it.
    const QList<NavigationItem*> items = app->window().findChildren<NavigationItem*>();
    QStringList labels;
    for (NavigationItem* item : items)
        labels << item->text();
    EXPECT_EQ(labels, QStringList({ QStringLiteral("L I B R A R Y"), QStringLiteral("P R A C T I C E"), QStringLiteral("H E L P") }));

    QTest::mouseClick(items.at(2), Qt::LeftButton);
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("H E L P"));
    EXPECT_TRUE(items.at(2)->isSelected());

    // Opening a score shows the score screen and keeps the library entry highlighted.
    app->context().navigation.setScoreScreen();
    // The score screen has no entry of its own, which is why the library entry stands for it.
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("S C O R E"));
    EXPECT_TRUE(items.at(0)->isSelected());
    EXPECT_FALSE(items.at(2)->isSelected());
}

TEST_F(FrameTest, StatusBarFollowsTheConnection)
{
    // The offscreen screen is only 800 pixels wide; the status bar belongs to wide windows.
    app->window().resize(1440, 900);
    // Lets the layout react to the new width before the bar's visibility is read.
    QCoreApplication::processEvents();
    const StatusBar& bar = app->layout().statusBar();
    EXPECT_TRUE(bar.isVisible());
    // Until the first report() the connection is unknown, and the bar says idle, not offline.
    EXPECT_EQ(bar.itemTexts(), QStringList({ QStringLiteral("Quorvel v." QUORVEL_VERSION), QStringLiteral("App status: idle"),
                                             QStringLiteral("Current score: Not selected") }));
    // The bar is read straight after the report with no events processed between, so the text must
    // change within the call.
    monitor->report(true);
    EXPECT_EQ(bar.itemTexts().at(1), QStringLiteral("App status: online"));
    monitor->report(false);
    EXPECT_EQ(bar.itemTexts().at(1), QStringLiteral("App status: offline"));
}

TEST_F(FrameTest, NarrowWindowUsesTheTabletLayout)
{
    struct Case {
        int width;
        bool tablet;
    };
    // The limit lies between 980, still tablet, and 981. The widths jump back and forth, so the
    // layout has to switch in both directions and not only once.
    for (const Case& c : { Case { 980, true }, Case { 981, false }, Case { 800, true }, Case { 1200, false } }) {
        app->window().resize(c.width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(app->layout().isTabletLayout(), c.tablet) << c.width;
        EXPECT_EQ(app->layout().statusBar().isVisible(), !c.tablet) << c.width;
    }
}

} // namespace
} // namespace quorvel
