#pragma once
// Releases engine sources that voices may still be playing. A recording replaced by another
// tempo's can still be heard: the tail of a section left for the next one plays on to its end,
// and a voice handing over in a crossfade sounds until its fade out has run. Disposing the
// source would end those voices at once, so it waits until the last of them has played out.
#include "providers/playlist/playback_context.h"

#include <QList>

#include <chrono>

namespace quorvel {

class SourceRelease {
public:
    explicit SourceRelease(PlaybackContext& context);
    ~SourceRelease();
    SourceRelease(const SourceRelease&) = delete;
    SourceRelease& operator=(const SourceRelease&) = delete;

    // Disposes the source at once when none of the voices (all of it) still sounds, else once the
    // one with the most left of the source has reached its end.
    void release(quint64 source, const QList<quint64>& voices);
    // Disposes the source after the delay, whatever plays it then.
    void releaseAfter(quint64 source, std::chrono::milliseconds delay);
    // The engine disposed every source at once (a new session): nothing is left to release.
    void forget();
    // Sources waiting to be released.
    int waiting() const { return int(_timers.size()); }

private:
    PlaybackContext& _context;
    QList<Scheduler::Id> _timers;
};

} // namespace quorvel
