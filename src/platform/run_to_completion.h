#pragma once
// Runs a coroutine to completion from synchronous code (tools, benchmarks, tests) by spinning
// the Qt event loop. Unlike QCoro::waitFor it takes results that have no default value, such
// as Result<T>.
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

} // namespace quorvel
