// The window as the person left it comes back at the next start, within the work area of the
// screen it opens on: a laptop's, smaller than the window's initial size.
#include "app/application.h"
#include "app/main_window.h"
#include "app/window_placement.h"
#include "platform/preference_store.h"
#include "platform/reachability.h"
#include "platform/virtual_scheduler.h"

#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Starts the real application over a preferences file in a temporary directory and checks where
// its main window opens. Each test calls start() before it touches the window; calling it again
// acts as a restart, because the directory and its preferences file outlive the application. The
// last test writes the placement into that file itself instead of closing a window.
class OfflineReachability final : public Reachability {
public:
    QCoro::Task<bool> isReachable() override { co_return false; }
};

class WindowPlacementTest : public ::testing::Test {
protected:
    void start()
    {
        // The old application goes before its successor is built on the same preferences file.
        app.reset();
        Settings settings;
        settings.documentsDir = dir.path();
        app = std::make_unique<Application>(settings, Application::Options {
            .preferencesFile = dir.filePath(QStringLiteral("preferences.ini")),
            .reachability = std::make_unique<OfflineReachability>(),
            .scheduler = std::make_unique<VirtualScheduler>(),
            .browser = {},
        });
        // A failed ASSERT returns from start() only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
    }

    MainWindow& window() const { return app->window(); }
    QRect workArea() const { return window().screen()->availableGeometry(); }

    // Declared before app, so it is destroyed after it and the folder outlasts the application
    // using it.
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
};

TEST_F(WindowPlacementTest, TheScreenIsALaptops)
{
    start();
    EXPECT_EQ(workArea(), QRect(0, 0, 1366, 768));
}

TEST_F(WindowPlacementTest, TheFirstStartFitsTheFrameIntoTheWorkArea)
{
    start();
    EXPECT_TRUE(workArea().contains(window().frameGeometry()));
    EXPECT_EQ(window().frameGeometry().size(), QSize(1366, 768)) << "as large as the screen allows";
}

TEST_F(WindowPlacementTest, SizePositionAndMaximisedStateComeBack)
{
    start();
    window().setGeometry(120, 80, 1000, 640);
    // Delivers pending resize and move events before the window closes.
    QCoreApplication::processEvents();
    window().close();
    start();
    EXPECT_EQ(window().geometry(), QRect(120, 80, 1000, 640));
    EXPECT_FALSE(window().isMaximized());

    window().showMaximized();
    QCoreApplication::processEvents();
    window().close();
    start();
    EXPECT_TRUE(window().isMaximized());
    // Leaving the maximised state shows that the normal geometry survived the restart too.
    window().showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(window().geometry(), QRect(120, 80, 1000, 640)) << "the size it had before it was maximised";
}

TEST_F(WindowPlacementTest, APlacementFromALargerScreenComesBackWithinThisOne)
{
    struct Case {
        const char* name;
        QRect saved;
    };
    const Case cases[] = {
        { "a desktop's full size", QRect(240, 120, 1440, 900) },
        { "off the right edge", QRect(1200, 300, 900, 600) },
        { "on a screen to the left that is gone", QRect(-1600, 100, 1000, 700) },
    };
    for (const Case& c : cases) {
        {
            // The inner scope ends the store's life before start() opens the same file.
            PreferenceStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
            writeWindowPlacement(preferences, WindowPlacement { c.saved, false, QMargins(2, 2, 2, 2) });
        }
        app.reset();
        start();
        const QRect frame = window().frameGeometry();
        EXPECT_TRUE(workArea().contains(frame)) << c.name << ": " << frame.x() << "," << frame.y() << " "
                                                << frame.width() << "x" << frame.height();
        // The limit is the work area less the 2-pixel frame margins: 1366 - 4 by 768 - 4. So
        // 1440x900 shrinks to 1362x764, while 900x600 and 1000x700 keep their size and only move.
        EXPECT_EQ(window().size(), c.saved.size().boundedTo(QSize(1362, 764))) << c.name;
    }
}

} // namespace
} // namespace quorvel
