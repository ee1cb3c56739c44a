#pragma once
// Runs the program's own long work (decoding recordings and pages, verifying what was
// downloaded, reading score documents) on a pool of its own, whose threads give way to the rest
// of the program.
//
// Qt's painting splits large image conversions and scalings over Qt's global pool and waits for
// the pieces, so a decode that held a thread of that pool held the window's paint with it. And on
// two cores, decodes at the window's own priority took its thread off the processor for up to
// tens of milliseconds in the middle of a handler. Here they run at a lower priority: the
// window's and the audio's threads come first, and the work still has every idle moment.
//
// Like Qt's global pool, it is one for the process: it holds no state anything reads.
#include <QThreadPool>
#include <QtConcurrent>

#include <utility>

namespace quorvel {

QThreadPool& backgroundPool();

namespace detail {
// Lowers the calling thread's priority, once per thread.
void giveWayToTheForeground();
} // namespace detail

// Runs `work` on the background pool; the future holds what it returns.
template <typename Work>
auto runInBackground(Work work)
{
    return QtConcurrent::run(&backgroundPool(), [work = std::move(work)]() mutable {
        detail::giveWayToTheForeground();
        return work();
    });
}

} // namespace quorvel
