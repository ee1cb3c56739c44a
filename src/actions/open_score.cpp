#include "actions/open_score.h"

#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"

namespace quorvel {

QCoro::Task<std::optional<Score>> openScoreFromLibrary(OpenScoreHolders holders, LibraryItem item, OpenedFrom from)
{
    const std::optional<QString> previousId = holders.score.currentScoreId();
    const QString previousRevision = holders.score.currentScoreRevision();
    holders.score.setCurrentScoreIdAndRevision(item.id, item.rev);
    std::optional<Score> score = co_await holders.score.openScore(item.id);
    // Another score was asked for meanwhile: that opening decides what is shown.
    if (holders.score.currentScoreId() != item.id)
        co_return std::nullopt;
    if ((!score || score->id != item.id) && holders.score.hasSetAsideCopy(item.id)) {
        // Its copy here could not be read and the service could not send it again: the score
        // screen shows this score's problem, with a way to delete what is kept, and no other
        // score in its place.
        holders.score.setCurrentScore(std::nullopt);
        holders.navigation.setScoreScreen();
        co_return std::nullopt;
    }
    if (!score || score->id != item.id) {
        // Nothing changes: the holder goes back to the score it shows, and says why.
        holders.score.restoreCurrentScoreIdAndRevision(previousId, previousRevision);
        const QString title = item.shortTitle.isEmpty() ? item.id : item.shortTitle;
        holders.score.refuseOpening(holders.score.hasLocalCopy(item.id)
                                        ? QStringLiteral("%1 could not be opened: its copy on this computer cannot be read").arg(title)
                                        : QStringLiteral("%1 is not on this computer, and the content service could not send it").arg(title));
        co_return std::nullopt;
    }
    holders.library.setScoreId(item.id);
    if (from == OpenedFrom::grid || from == OpenedFrom::search) {
        holders.navigation.setScoreScreen();
    } else {
        holders.navigation.setCurrentIndex(NavigationProvider::score);
        holders.navigation.setSelectedIndex();
    }
    // Storing the recent list is synchronous here, so "awaited" (from the recently accessed
    // list) and "started" (elsewhere) end the same way: written before this returns.
    holders.library.addToRecentlyAccessed(item);
    co_return score;
}

} // namespace quorvel
