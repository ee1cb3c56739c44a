#pragma once
// Runs the program's own long work (loading recordings, verifying what was downloaded, reading
// score documents) on a pool of its own, whose threads give way to the rest of the program.
//
// Qt's painting splits large fills, image draws and conversions over Qt's global pool and waits
// for the pieces, so work that held a thread of that pool held the window's paint with it. And on
// two cores, work at the window's own priority took its thread off the processor for up to tens
// of milliseconds in the middle of a handler. Here it runs at a lower priority: the window's and
// the audio's threads come first, and the work still has every idle moment.
//
// Image work stays on Qt's pool (see PagePictures): called from any other thread, Qt splits it
// over its pool too, and the window's paint then queues behind the pieces.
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
