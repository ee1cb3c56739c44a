#include "models/playlist_classes.h"

#include "models/movement.h"

namespace quorvel {

SessionMovement SessionMovement::fromMovement(const Movement& movement, const QString& scoreId)
{
    return SessionMovement { movement.key, scoreId, movement.title, movement.index, movement.renderTail };
}

PlaylistDuration PlaylistDuration::fromClicks(const SectionClickData& clickData)
{
    PlaylistDuration result { clickData.sectionKey, {} };
    for (qsizetype i = 1; i < clickData.clicks.size(); ++i)
        result.beatDurations.append(clickData.clicks[i].time - clickData.clicks[i - 1].time);
    return result;
}

} // namespace quorvel
