#pragma once
// Running many tasks of one kind, a few at a time. Starting a thousand file checks or loads at
// once costs a thousand starts in one go on the window's thread (each a coroutine, a job for a
// worker and a watcher of its result: about 20 ms for a large session), while the workers run
// only a handful at a time anyway; in lanes, each task is started as another ends.
#include <QCoroTask>

#include <memory>
#include <vector>

namespace quorvel {

// Runs `start(i)` for every i from 0 to count − 1, at most `width` at a time and in that order
// of starting; ends when all have ended. `start` gives a QCoro::Task<void>.
template <typename Start>
QCoro::Task<void> forEachAtMost(qsizetype count, int width, Start start)
{
    auto next = std::make_shared<qsizetype>(0);
    // A lane takes the next index as long as there is one.
    auto lane = [](std::shared_ptr<qsizetype> next, qsizetype count, Start& start) -> QCoro::Task<void> {
        while (*next < count) {
            const qsizetype index = (*next)++;
            co_await start(index);
        }
    };
    std::vector<QCoro::Task<void>> lanes;
    for (int i = 0; i < width && i < count; ++i)
        lanes.push_back(lane(next, count, start));
    for (QCoro::Task<void>& running : lanes)
        co_await running;
}

} // namespace quorvel
