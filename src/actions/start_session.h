#pragma once
// The score screen's start button: the playlist of the ticked movements is built, its players
// start in the background, and the practice screen is shown at once, where the loading view
// follows the start.
#include "models/result.h"

namespace quorvel {

class NavigationProvider;
class PlaylistProvider;
class ScoreProvider;

// Which score a press of the start button would start. The ticked movements may belong to a
// score other than the one open on the score screen (ticked there, then another score opened
// without answering the replace prompt); the button then starts the playlist's own score, the one
// its block names, and says so in its label.
enum class StartSessionTarget {
    // Nothing is ticked: the button is inert.
    none,
    // The ticked movements belong to the open score.
    openScore,
    // They belong to another score, the playlist's own.
    playlistScore,
};

StartSessionTarget startSessionTarget(const PlaylistProvider& playlist, const ScoreProvider& scores);

// Builds the playlist from the score startSessionTarget names, starts its players and shows the
// practice screen. Does nothing, and says why, when no movement is ticked or that score holds
// no section of the ticked movements; the playlist is then left as it was.
Result<void> startSessionFromScore(PlaylistProvider& playlist, const ScoreProvider& scores, NavigationProvider& navigation);

} // namespace quorvel
