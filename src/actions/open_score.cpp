#include "actions/open_score.h"

#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"

namespace quorvel {

QCoro::Task<std::optional<Score>> openScoreFromLibrary(OpenScoreHolders holders, LibraryItem item, OpenedFrom from)
{
    holders.score.setCurrentScoreIdAndRevision(item.id, item.rev);
    holders.library.setScoreId(item.id);
    std::optional<Score> score = co_await holders.score.getScore(item.id);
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
