#pragma once
// Runs a coroutine to completion from synchronous code (tools, benchmarks, tests) by spinning
// the Qt event loop. Unlike QCoro::waitFor it takes results that have no default value, such
// as Result<T>.
#include <QCoreApplication>
#include <QCoroTask>

#include <optional>
#include <type_traits>

namespace quorvel {

namespace detail {

template <typename T>
QCoro::Task<void> storeResult(QCoro::Task<T> task, std::optional<T>& out)
{
    out.emplace(co_await std::move(task));
}

} // namespace detail

template <typename T>
T runToCompletion(QCoro::Task<T>&& task)
{
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(std::move(task));
    } else {
        std::optional<T> out;
        QCoro::waitFor(detail::storeResult(std::move(task), out));
        return std::move(*out);
    }
}

// Runs a coroutine to its end while calling `step` between passes of the event loop: what a
// coroutine waits for may need the caller's help to come (a manual audio device that renders
// only when told to).
template <typename T, typename Step>
T runStepping(QCoro::Task<T>&& task, Step step)
{
    std::optional<T> out;
    auto stored = detail::storeResult(std::move(task), out);
    QCoreApplication::processEvents();
    while (!out) {
        step();
        QCoreApplication::processEvents();
    }
    return std::move(*out);
}

} // namespace quorvel
