#pragma once
// Runs a coroutine to completion from a test by spinning the Qt event loop until it finishes.
#include "platform/run_to_completion.h"

namespace quorvel::test {

template <typename T>
auto wait(QCoro::Task<T>&& task)
{
    return quorvel::runToCompletion(std::move(task));
}

} // namespace quorvel::test
