#pragma once
// Starting work that nobody waits for. A task is started (coroutines here run at once up to
// their first await) and its result dropped; without a watcher, an exception it throws or an
// error it returns would vanish. startDetached watches the task to its end and logs either,
// naming what the task was for, so a failure is at least seen by a developer.
#include "models/result.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <type_traits>

namespace quorvel {

Q_DECLARE_LOGGING_CATEGORY(lcDetached)

namespace detail {

template <typename T>
struct IsResult : std::false_type { };
template <typename T>
struct IsResult<Result<T>> : std::true_type { };

template <typename T>
QCoro::Task<void> watchDetached(QCoro::Task<T> task, QString what)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else if constexpr (IsResult<T>::value) {
            const T result = co_await std::move(task);
            if (!result)
                qCWarning(lcDetached).noquote() << what << "failed:" << result.error();
        } else {
            co_await std::move(task);
        }
    } catch (const std::exception& failure) {
        qCWarning(lcDetached).noquote() << what << "failed:" << failure.what();
    } catch (...) {
        qCWarning(lcDetached).noquote() << what << "failed with an unknown exception";
    }
}

} // namespace detail

// Runs the task on without waiting for it; a thrown exception or an error result is logged
// with `what`.
template <typename T>
void startDetached(QCoro::Task<T>&& task, QString what)
{
    detail::watchDetached(std::move(task), std::move(what));
}

} // namespace quorvel
