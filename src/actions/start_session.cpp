#include "actions/start_session.h"

#include "platform/detached_task.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

#include <algorithm>

namespace quorvel {

namespace {

// Whether the playlist built from the score would hold a section at all.
bool wouldPlaySomething(const Score& score, const QList<SessionMovement>& ticked)
{
    return std::any_of(ticked.begin(), ticked.end(), [&](const SessionMovement& movement) {
        return std::any_of(score.setupMovements.begin(), score.setupMovements.end(), [&](const Movement& m) {
            return m.key == movement.movementKey && !m.setupSections.isEmpty();
        });
    });
}

} // namespace

StartSessionTarget startSessionTarget(const PlaylistProvider& playlist, const ScoreProvider& scores)
{
    const Playlist& list = playlist.playlist();
    if (list.sessionMovements().isEmpty())
        return StartSessionTarget::none;
    const std::optional<Score>& open = scores.currentScore();
    if (open && !list.checkScoreAndPlaylistId(open->id))
        return StartSessionTarget::openScore;
    return StartSessionTarget::playlistScore;
}

Result<void> startSessionFromScore(PlaylistProvider& playlist, const ScoreProvider& scores, NavigationProvider& navigation)
{
    const StartSessionTarget target = startSessionTarget(playlist, scores);
    if (target == StartSessionTarget::none)
        return fail(QStringLiteral("the playlist is empty"));
    const std::optional<Score>& score
        = target == StartSessionTarget::openScore ? scores.currentScore() : playlist.playlist().currentScore();
    if (!score)
        return fail(QStringLiteral("the playlist has no score"));
    // Checked before building, so that a refused start leaves the playlist as it was.
    if (!wouldPlaySomething(*score, playlist.playlist().sessionMovements()))
        return fail(QStringLiteral("the score holds no section of the ticked movements"));
    playlist.buildPlaylist(*score);
    startDetached(playlist.initSessionPlayers(playlist.playlist().sections().first().key),
                  QStringLiteral("starting the session"));
    navigation.setNavigationIndex(NavigationProvider::practice);
    return Result<void>();
}

} // namespace quorvel
