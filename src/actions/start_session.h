#pragma once
// The score screen's start button: the playlist of the ticked movements is built from the open
// score, its players start in the background, and the practice screen is shown at once, where
// the loading view follows the start.
#include "models/result.h"

namespace quorvel {

class NavigationProvider;
class PlaylistProvider;
class ScoreProvider;

// Does nothing and says why when no movement is ticked, no score is open, or the open score
// holds none of the ticked movements (they belong to another score).
Result<void> startSessionFromScore(PlaylistProvider& playlist, const ScoreProvider& scores, NavigationProvider& navigation);

} // namespace quorvel
