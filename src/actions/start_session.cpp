/*
 * Checks that a session can start, builds its playlist from the open score, then launches the
 * players and switches screens.
 */
#include "actions/start_session.h"

#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

namespace quorvel {

Result<void> startSessionFromScore(PlaylistProvider& playlist, const ScoreProvider& scores, NavigationProvider& navigation)
{
    if (playlist.playlist().sessionMovements().isEmpty())
        return fail(QStringLiteral("the playlist is empty"));
    if (!scores.currentScore())
        return fail(QStringLiteral("no score is open"));
    playlist.buildPlaylist(*scores.currentScore());
    // Also guards the call to first() below, which needs a list that is not empty.
    if (playlist.playlist().sections().isEmpty())
        return fail(QStringLiteral("the playlist holds movements of another score"));
    // Nothing here waits for the outcome, so a start that fails later does not show in the
    // returned Result.
    startDetached(playlist.initSessionPlayers(playlist.playlist().sections().first().key),
                  QStringLiteral("starting the session"));
    navigation.setNavigationIndex(NavigationProvider::practice);
    return Result<void>();
}

} // namespace quorvel
