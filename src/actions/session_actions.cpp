#include "actions/session_actions.h"

#include "actions/session_service.h"

#include "providers/library_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

#include "models/library.h"

namespace quorvel {

QCoro::Task<Result<void>> saveCurrentSession(SessionActionContext context, QString name, SessionType type)
{
    const Playlist& playlist = context.playlist.playlist();
    if (!playlist.currentScore())
        co_return fail(QStringLiteral("the playlist has no score"));
    SessionService sessions(context.storage, context.scores, context.preferences);
    co_return co_await sessions.saveSession(name, playlist.currentScore()->id, type, playlist.sections(), context.playlist);
}

QCoro::Task<Result<QString>> loadSavedSession(SessionActionContext context, UserSession session)
{
    // The performance screen shows its loading view from here on, and the start key waits.
    context.playlist.beginSessionLoading();
    SessionService sessions(context.storage, context.scores, context.preferences);
    Result<LoadedSession> loaded = co_await sessions.openSession(session);
    if (!loaded) {
        // Nothing will start: without this the engine would stay in its loading state.
        context.playlist.sessionLoadFailed(loaded.error());
        co_return fail(QStringLiteral("Failed to load session: ") + loaded.error());
    }
    const Score score = loaded->score;
    context.scores.setCurrentScoreIdAndRevision(score.id, score.rev);
    context.library.setScoreId(score.id);
    // The score is already open; this only checks its stored revision again.
    co_await context.scores.openScore(score.id);
    context.library.addToRecentlyAccessed(LibraryItem::fromScore(score));
    const Result<void> started = co_await context.playlist.loadNewSession(score, loaded->movements, session.type, loaded->layers);
    if (!started)
        co_return fail(QStringLiteral("Failed to load session: ") + started.error());
    if (!loaded->notes.isEmpty())
        context.playlist.showError(loaded->notes.join(u' '));
    co_return QStringLiteral("Session loaded successfully, ") + session.name;
}

} // namespace quorvel
