/*
 * Waits by running nested event loops in short slices, so events and coroutine steps are handled
 * between checks of a condition.
 */
#include "event_loop.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace quorvel::bench {

void spinFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool spinUntil(const std::function<bool()>& done, qint64 timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Tested before the clock, so a condition that already holds succeeds even with a zero limit.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        spinFor(5);
    }
    return true;
}

void runOnLoop(QCoro::Task<void> task, qint64 timeoutMs)
{
    bool done = false;
    auto finish = [&done](QCoro::Task<void> running) -> QCoro::Task<void> {
        co_await std::move(running);
        done = true;
    };
    // QCoro tasks start eagerly, so one that never suspends has set the flag here.
    auto started = finish(std::move(task));
    spinUntil([&] { return done; }, timeoutMs);
}

} // namespace quorvel::bench
