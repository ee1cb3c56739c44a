// The transient message bar: shown at the bottom of its window, gone after its duration in
// virtual time, replaced by a newer message, and with an action that runs and closes it.
#include "components/message_bar.h"
#include "platform/virtual_scheduler.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Members are constructed in the order they are declared, so the bar has to stay last: its
// initializer uses the theme, the scheduler and the window.
class MessageBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(900, 600);
        window.show();
    }

    ThemeProvider theme;
    VirtualScheduler scheduler;
    QWidget window;
    MessageBar* bar = new MessageBar(theme, scheduler, window);
};

TEST_F(MessageBarTest, ShowsAtTheBottomForItsDuration)
{
    bar->showMessage({ .text = QStringLiteral("Session saved"), .width = 500, .duration = std::chrono::milliseconds(4000),
                       .background = greenColor, .actionLabel = {}, .action = {} });
    EXPECT_TRUE(bar->isShowing());
    EXPECT_EQ(bar->text(), "Session saved");
    EXPECT_EQ(bar->accessibleName(), "Session saved");
    EXPECT_EQ(bar->width(), 500);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a gap of 16 in a
    // height of 600 puts it at 583.
    EXPECT_EQ(bar->geometry().bottom(), window.height() - 16 - 1);
    // A bar 500 wide in 900 spans 200 to 699, and the integer centre of that is 449, one less than
    // half the window.
    EXPECT_EQ(bar->geometry().center().x(), window.width() / 2 - 1);
    EXPECT_FALSE(bar->actionButton()->isVisibleTo(bar));
    EXPECT_EQ(MessageBar::of(bar->actionButton()), bar);

    // The two steps pin the limit exactly: still there at 3999 ms, gone at 4000.
    scheduler.advance(3999);
    EXPECT_TRUE(bar->isShowing());
    scheduler.advance(1);
    EXPECT_FALSE(bar->isShowing());
}

TEST_F(MessageBarTest, ANewMessageReplacesTheOldOneAndItsTimer)
{
    bar->showMessage({ .text = QStringLiteral("First"), .width = 400, .duration = std::chrono::milliseconds(4000),
                       .background = {}, .actionLabel = {}, .action = {} });
    scheduler.advance(3000);
    bar->showMessage({ .text = QStringLiteral("Second"), .width = 2000, .duration = std::chrono::milliseconds(2000),
                       .background = redColor, .actionLabel = {}, .action = {} });
    EXPECT_EQ(bar->text(), "Second");
    // The 2000 asked for does not fit in 900, so the width is held to at most 868.
    EXPECT_LE(bar->width(), window.width() - 32);
    // This reaches 4500 ms, past the 4000 at which the first message would have ended, so a timer
    // left over from it would close the second too early. The second runs from 3000 to 5000.
    scheduler.advance(1500);
    EXPECT_TRUE(bar->isShowing());
    scheduler.advance(500);
    EXPECT_FALSE(bar->isShowing());
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST_F(MessageBarTest, TheActionRunsAndClosesTheBar)
{
    // A counter rather than a flag, so that an action run twice by one click would show.
    int undone = 0;
    bar->showMessage({ .text = QStringLiteral("Score deleted"), .width = 400, .duration = std::chrono::milliseconds(4000),
                       .background = {}, .actionLabel = QStringLiteral("UNDO"), .action = [&] { ++undone; } });
    ASSERT_TRUE(bar->actionButton()->isVisible());
    EXPECT_EQ(bar->actionButton()->text(), "UNDO");
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(bar->isShowing());
    // Closing by the action also has to cancel the duration timer, which had not run out.
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

} // namespace
} // namespace quorvel
