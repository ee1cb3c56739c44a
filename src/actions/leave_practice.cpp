#include "actions/leave_practice.h"

#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

namespace quorvel {

bool leaveNeedsSaveQuestion(const PlaylistProvider& playlist)
{
    return playlist.settings().sessionChanged();
}

QCoro::Task<void> navigateBackToScore(LeavePracticeContext context)
{
    if (context.playlist.transport().isPlaying())
        co_await context.playlist.stop();
    const Playlist& playlist = context.playlist.playlist();
    const std::optional<Score>& score = playlist.currentScore();
    // Without a score of its own the playlist leaves the score screen as it is.
    if (score && !score->id.isEmpty()) {
        context.library.setScoreId(score->id);
        co_await context.scores.openScore(score->id);
    }
    const QString movementKey = playlist.current().movementKey.value_or(QString());
    context.scores.setSections(movementKey);
    // A plain statement, not a conditional expression inside the co_await: g++ 12 destroys the
    // temporary such an expression makes twice.
    QString sectionKey;
    if (const Section* section = playlist.currentSection())
        sectionKey = section->key;
    co_await context.scores.restoreCurrentSection(movementKey, sectionKey);
    context.navigation.setScoreScreen();
}

} // namespace quorvel
