/*
 * Works out how long the given voices still need a source and disposes it then, at once or by a
 * timer. Pending timers are cancelled on destruction, as their callbacks use this object.
 */
#include "providers/playlist/source_release.h"

#include <algorithm>

namespace quorvel {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

namespace {
// A margin over the time a voice has left, so that its last block has been mixed.
constexpr milliseconds kAfterTheLastBlock { 50 };
}

SourceRelease::SourceRelease(PlaybackContext& context)
    : _context(context)
{
}

SourceRelease::~SourceRelease()
{
    forget();
}

void SourceRelease::release(quint64 source, const QList<quint64>& voices)
{
    if (!source)
        return;
    PlaybackBackend& backend = _context.backend;
    // Stays at -1 while no voice sounds. With a 10000 ms source and voices at 4000 and 9000, the
    // longest rest is 6000 and the timer runs 6050 ms.
    milliseconds longest { -1 };
    for (const quint64 voice : voices) {
        const auto position = backend.position(voice);
        if (position.count() > 0)
            longest = std::max(longest, duration_cast<milliseconds>(backend.length(source) - position));
    }
    if (longest.count() < 0) {
        backend.dispose(source);
        return;
    }
    releaseAfter(source, longest + kAfterTheLastBlock);
}

void SourceRelease::releaseAfter(quint64 source, milliseconds delay)
{
    // The timer's id is known only once startTimer returns, so the callback reads it through
    // shared storage to remove itself from the list.
    auto id = std::make_shared<Scheduler::Id>(Scheduler::NoId);
    *id = _context.scheduler.startTimer(delay, [this, source, id] {
        _timers.removeOne(*id);
        _context.backend.dispose(source);
    });
    _timers.append(*id);
}

void SourceRelease::forget()
{
    for (const Scheduler::Id id : std::as_const(_timers))
        _context.scheduler.cancelTimer(id);
    _timers.clear();
}

} // namespace quorvel
