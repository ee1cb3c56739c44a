#pragma once
// Work that runs beside the window on the shared thread pool: decoding recordings, checking
// downloads, reading documents. Its threads run at a lower priority than the window's and the
// sound's, so that a machine with few cores keeps drawing frames on time while files load: at
// equal priority the decoders took the window's core for tens of milliseconds at a time.
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace quorvel {

// Lowers the calling thread's scheduling priority to that of background work, once per thread.
void lowerThreadToBackgroundPriority();

// Runs `work` on the shared thread pool at background priority.
template <typename Work>
auto runInBackground(Work work) -> QFuture<std::invoke_result_t<Work&>>
{
    return QtConcurrent::run([work = std::move(work)]() mutable {
        lowerThreadToBackgroundPriority();
        return work();
    });
}

} // namespace quorvel
