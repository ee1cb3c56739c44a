// The only file of the shell that reads the playback holder.
#include "layout/playback_status.h"

#include "providers/playlist_provider.h"
#include "theme/constants.h"

namespace quorvel {

PlaybackStatus readPlaybackStatus(const PlaylistProvider& playlist)
{
    const PlaylistState& state = playlist.state();
    PlaybackStatus status;
    status.performanceMode = state.performanceMode;
    status.playlistEmpty = state.playlist.isEmpty();
    const Section* section = playlist.currentSection();
    // The holder still answers with its colour; green is its word for "goes on by itself".
    status.continuesByItself = playlist.setColor() == greenColor;
    status.hasCurrentMovement = state.currentMovementKey.has_value();
    if (section)
        status.currentSection = PlaybackStatus::SectionInfo { section->key, section->defaultTempo, section->userTempo };
    status.isSessionLoading = state.isSessionLoading;
    status.isFetchingFiles = state.isLoadingFiles;
    status.layersEnabled = state.layersEnabled;
    status.isLoadingLayers = state.isLoadingLayers;
    status.message = state.message;
    status.playerVolume = state.mainPlayerVolume;
    for (const Layer& layer : state.globalLayerPlayerPool.layers)
        status.layers.append({ layer.layerName, layer.volume });
    return status;
}

QMetaObject::Connection watchPlayback(PlaylistProvider& playlist, QObject* receiver, std::function<void()> onChange)
{
    return QObject::connect(&playlist, &PlaylistProvider::changed, receiver, std::move(onChange));
}

} // namespace quorvel
