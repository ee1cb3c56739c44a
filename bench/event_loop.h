#pragma once
// Running the event loop in a benchmark as the program's own loop runs it: asleep while nothing
// happens, so that the measured thread's time is its work and not polling.
#include <QCoroTask>

#include <functional>
#include <optional>

namespace quorvel::bench {

// Runs the event loop for `ms` of wall time.
void spinFor(qint64 ms);
// Runs the event loop until `done` holds, looking every 5 ms; false after the time limit.
bool spinUntil(const std::function<bool()>& done, qint64 timeoutMs = 30000);

// Starts a task and runs the event loop until it is done.
void runOnLoop(QCoro::Task<void> task, qint64 timeoutMs = 30000);

template <typename T>
T runOnLoop(QCoro::Task<T> task, qint64 timeoutMs = 30000)
{
    std::optional<T> result;
    auto finish = [&result](QCoro::Task<T> running) -> QCoro::Task<void> { result = co_await std::move(running); };
    auto started = finish(std::move(task));
    spinUntil([&] { return result.has_value(); }, timeoutMs);
    return std::move(*result);
}

} // namespace quorvel::bench
