/*
 * Turns the transport's marker and duration into percentages, reading both on each call so that a
 * change of tempo needs no update here.
 */
#include "providers/playlist/playback_progress.h"

#include "providers/playlist/marker.h"

namespace quorvel {

PlaybackProgress::PlaybackProgress(const Playlist& playlist, const Transport& transport)
    : _playlist(playlist)
    , _transport(transport)
{
}

double PlaybackProgress::markerPercent() const
{
    const Section* section = _playlist.currentSection();
    if (!section || !section->defaultSectionLength || !section->autoContinueMarker)
        return 0.0;
    // A marker the transport does not give counts as position 0.
    return marker::ratioPercent(_transport.markerAtTempo().value_or(0), _transport.duration().count());
}

double PlaybackProgress::guardPercent() const
{
    return marker::guardPercent(_transport.duration().count());
}

} // namespace quorvel
