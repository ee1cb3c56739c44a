#pragma once
// Leaving the practice screen for the score screen. The screen first asks whether to save when
// the session changed since it was started or saved (leaveNeedsSaveQuestion); then the playback
// stops and the score screen opens on the playlist's score, movement and section.
#include <QCoroTask>

namespace quorvel {

class LibraryProvider;
class NavigationProvider;
class PlaylistProvider;
class ScoreProvider;

struct LeavePracticeContext {
    PlaylistProvider& playlist;
    ScoreProvider& scores;
    LibraryProvider& library;
    NavigationProvider& navigation;
};

// A section setting was written since the session started or was last saved.
bool leaveNeedsSaveQuestion(const PlaylistProvider& playlist);

// Stops playback, opens the playlist's score on the score screen with its current movement and
// section, and shows that screen.
QCoro::Task<void> navigateBackToScore(LeavePracticeContext context);

} // namespace quorvel
