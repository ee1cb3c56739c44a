// Virtual time: timers in order, frames ticked, audio rendered ahead of the callbacks.
#include "platform/virtual_scheduler.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

using namespace quorvel;
using std::chrono::milliseconds;

// advance() moves the clock from one due time to the next and calls the render hook up to that
// time before the callback, so both numbers of each pair are equal. The timer started at 10 with a
// delay of 5 fires at 15, ahead of the one due at 30. The rest of the span is then rendered up to
// 100.
TEST(VirtualScheduler, FiresTimersInTimeOrderAndRendersBeforeThem)
{
    VirtualScheduler scheduler;
    qint64 rendered = 0;
    scheduler.setRenderHook([&](qint64, qint64 to) { rendered = to; });
    std::vector<std::pair<qint64, qint64>> fired; // (clock, rendered) at each timer
    scheduler.startTimer(milliseconds(30), [&] { fired.push_back({ scheduler.nowMs(), rendered }); });
    scheduler.startTimer(milliseconds(10), [&] {
        fired.push_back({ scheduler.nowMs(), rendered });
        // A timer started inside a callback and due within the span fires in the same advance.
        scheduler.startTimer(milliseconds(5), [&] { fired.push_back({ scheduler.nowMs(), rendered }); });
    });
    const auto cancelled = scheduler.startTimer(milliseconds(20), [&] { fired.push_back({ -1, -1 }); });
    scheduler.cancelTimer(cancelled);

    scheduler.advance(100);
    const std::vector<std::pair<qint64, qint64>> expected { { 10, 10 }, { 15, 15 }, { 30, 30 } };
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(scheduler.nowMs(), 100);
    EXPECT_EQ(rendered, 100);
    EXPECT_EQ(scheduler.pendingTimers(), 0);
}

TEST(VirtualScheduler, TicksEveryFrameUntilStoppedFromInside)
{
    VirtualScheduler scheduler;
    std::vector<qint64> ticks;
    // The callback reads id by reference when it runs, which is during advance() and so after the
    // assignment below.
    Scheduler::Id id = Scheduler::NoId;
    id = scheduler.startTicker([&](qint64 now) {
        ticks.push_back(now);
        if (ticks.size() == 3)
            scheduler.stopTicker(id);
    });
    scheduler.advance(1000);
    // Frames are 16 ms apart, and stopping in the third callback prevents a tick at 64.
    const std::vector<qint64> expected { 16, 32, 48 };
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(scheduler.activeTickers(), 0);
}

TEST(VirtualScheduler, ATimerThatRestartsItselfAtNoDelayStopsTheAdvanceAtItsSpinLimit)
{
    VirtualScheduler scheduler;
    scheduler.setSpinLimit(1000);
    int fired = 0;
    std::function<void()> again = [&] {
        ++fired;
        scheduler.startTimer(std::chrono::milliseconds(0), again);
    };
    scheduler.startTimer(std::chrono::milliseconds(50), again);
    scheduler.advance(1000);
    EXPECT_TRUE(scheduler.spun());
    // With a limit of 1000 the callback runs 1001 times, all at 50 ms; advance() then returns
    // without moving on to 1000.
    EXPECT_EQ(fired, 1001);
    EXPECT_EQ(scheduler.nowMs(), 50) << "the clock stands where the spin began";
}
