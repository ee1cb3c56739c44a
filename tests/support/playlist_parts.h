#pragma once
// The playback holder's parts for the tests that drive them directly.
#include "providers/playlist/playlist_provider.h"

namespace quorvel {

// The parts of a holder, for the tests that drive a part's own operations in the wiring the
// holder gives it; the screens reach them only through the holder's commands.
struct PlaylistParts {
    static Metronome& metronome(PlaylistProvider& holder) { return holder._metronome; }
    static PageImages& images(PlaylistProvider& holder) { return holder._images; }
    static StatusLine& status(PlaylistProvider& holder) { return holder._status; }
};

} // namespace quorvel
