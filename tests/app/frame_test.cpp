// Starts the whole frame on the offscreen platform and looks at it as a person would: the
// window's title, the screen shown, the title bar and status bar texts, driven by keys and
// clicks.
#include "app/application.h"
#include "app/main_window.h"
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
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class ScriptedReachability final : public Reachability {
public:
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto reachability = std::make_unique<ScriptedReachability>();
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app->window()));
    }

    // The name of the screen shown, if it is visible: the library screen's navigation label,
    // or the text of a placeholder screen's label.
    QString shownScreenLabel() const
    {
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
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ScriptedReachability* monitor = nullptr;
    std::unique_ptr<Application> app;
};

TEST_F(FrameTest, WindowOpensTitledOnTheLibrary)
{
    MainWindow& window = app->window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvel Project"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_EQ(window.maximumSize(), QSize(2440, 1600));
    const QRect available = window.screen()->availableGeometry();
    EXPECT_EQ(window.size(), QSize(1440, 900).boundedTo(available.size()).expandedTo(QSize(800, 600)));
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("L I B R A R Y"));
    EXPECT_EQ(app->layout().titleBar().title(), QStringLiteral("L I B R A R Y"));
}

// Start-up builds the screen it shows and no other; each is built the first time it is shown
// and kept.
TEST_F(FrameTest, AScreenIsBuiltWhenFirstShown)
{
    ScreenStack& screens = app->layout().screenStack();
    EXPECT_TRUE(qobject_cast<LibraryScreen*>(screens.screen(NavigationProvider::library)));
    for (const int index : { NavigationProvider::practice, NavigationProvider::score, NavigationProvider::help,
                             NavigationProvider::admin })
        EXPECT_EQ(screens.screen(index), nullptr) << index;
    EXPECT_FALSE(app->window().findChild<HelpScreen*>());

    app->context().navigation.setNavigationIndex(NavigationProvider::help);
    QWidget* help = screens.screen(NavigationProvider::help);
    ASSERT_TRUE(qobject_cast<HelpScreen*>(help));
    EXPECT_EQ(screens.currentScreen(), help);
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("H E L P"));
    EXPECT_EQ(screens.screen(NavigationProvider::practice), nullptr);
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
    EXPECT_EQ(field->text(), QStringLiteral("f")) << "unbound keys reach the focused field";
}

TEST_F(FrameTest, NavigationEntriesOfferLibraryPracticeAndHelp)
{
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
    EXPECT_EQ(shownScreenLabel(), QStringLiteral("S C O R E"));
    EXPECT_TRUE(items.at(0)->isSelected());
    EXPECT_FALSE(items.at(2)->isSelected());
}

TEST_F(FrameTest, StatusBarFollowsTheConnection)
{
    // The offscreen screen is only 800 pixels wide; the status bar belongs to wide windows.
    app->window().resize(1440, 900);
    QCoreApplication::processEvents();
    const StatusBar& bar = app->layout().statusBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.itemTexts(), QStringList({ QStringLiteral("Quorvel v." QUORVEL_VERSION), QStringLiteral("App status: idle"),
                                             QStringLiteral("Current score: Not selected") }));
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
    for (const Case& c : { Case { 980, true }, Case { 981, false }, Case { 800, true }, Case { 1200, false } }) {
        app->window().resize(c.width, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(app->layout().isTabletLayout(), c.tablet) << c.width;
        EXPECT_EQ(app->layout().statusBar().isVisible(), !c.tablet) << c.width;
    }
}

} // namespace
} // namespace quorvel
