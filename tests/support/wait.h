#pragma once
// Runs a coroutine to completion from a test by spinning the Qt event loop until it finishes.
#include <QCoroTask>

namespace quorvel::test {

template <typename T>
auto wait(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

} // namespace quorvel::test
