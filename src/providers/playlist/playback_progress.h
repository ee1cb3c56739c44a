#pragma once
// What the practice screen draws along the position of the section that plays: where the
// auto-continue marker and the end of the continue guard fall on the progress bar, in percent of
// the recording at the tempo in force, and whether the page-turn progress runs. The transport
// plays; this only reads it.
#include "providers/playlist/playlist.h"
#include "providers/playlist/transport.h"

namespace quorvel {

class PlaybackProgress {
public:
    PlaybackProgress(const Playlist& playlist, const Transport& transport);

    // The current section's marker at the tempo in force, whether or not auto-continue is on; 0
    // for a section without a marker or without its length at the default tempo.
    double markerPercent() const;
    // The end of the continue guard (or the short sections' fixed place).
    double guardPercent() const;

    // The page-turn progress runs from a start to the next stop.
    bool showsImageProgress() const { return _showsImageProgress; }
    void setShowsImageProgress(bool value) { _showsImageProgress = value; }

private:
    const Playlist& _playlist;
    const Transport& _transport;
    bool _showsImageProgress = false;
};

} // namespace quorvel
