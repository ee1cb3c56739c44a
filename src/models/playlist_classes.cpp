/*
 * Builds playback records from movements and click tracks, and finds mixer levels by layer letter
 * and stem pools by section key. Setting a level changes only the stored mixer entry, not the
 * volume of a LayerPlayer.
 */
#include "models/playlist_classes.h"

#include "models/movement.h"

namespace quorvel {

SessionMovement SessionMovement::fromMovement(const Movement& movement, const QString& scoreId)
{
    // Values are matched to fields by position, so reordering SessionMovement's fields means
    // reordering these; several are QString and a swap would still compile.
    return SessionMovement { movement.key, scoreId, movement.title, movement.index, movement.renderTail };
}

PlaylistDuration PlaylistDuration::fromClicks(const SectionClickData& clickData)
{
    PlaylistDuration result { clickData.sectionKey, {} };
    // Starting at 1 gives each click a predecessor: times 0, 500, 1100 yield 500, 600, and zero or
    // one click yields an empty list.
    for (qsizetype i = 1; i < clickData.clicks.size(); ++i)
        result.beatDurations.append(clickData.clicks[i].time - clickData.clicks[i - 1].time);
    return result;
}

QList<quint64> LayerPlayerPool::activeLayerHandles() const
{
    QList<quint64> handles;
    for (const LayerPlayer& player : players) {
        if (player.handle)
            handles.append(player.handle);
    }
    return handles;
}

void GlobalLayerPlayerPool::setGlobalLayerVolume(const QString& layerName, double volume)
{
    for (Layer& layer : layers) {
        if (layer.layerName == layerName)
            layer.volume = volume;
    }
}

std::optional<double> GlobalLayerPlayerPool::layerVolume(const QString& layerName) const
{
    for (const Layer& layer : layers) {
        if (layer.layerName == layerName)
            return layer.volume;
    }
    return std::nullopt;
}

LayerPlayerPool* GlobalLayerPlayerPool::pool(const QString& sectionKey)
{
    for (LayerPlayerPool& candidate : pools) {
        // The pointer refers into pools, so do not keep it across changes to that list.
        if (candidate.sectionKey == sectionKey)
            return &candidate;
    }
    return nullptr;
}

const LayerPlayerPool* GlobalLayerPlayerPool::pool(const QString& sectionKey) const
{
    return const_cast<GlobalLayerPlayerPool*>(this)->pool(sectionKey);
}

QList<Layer> defaultMixer()
{
    return { Layer { QStringLiteral("w"), 1.0 }, Layer { QStringLiteral("b"), 1.0 }, Layer { QStringLiteral("p"), 1.0 },
             Layer { QStringLiteral("s"), 1.0 } };
}

} // namespace quorvel
