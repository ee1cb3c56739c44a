// The only file of the shell that reads the playback holder.
#include "layout/playback_status.h"

#include "providers/playlist/playlist_provider.h"

namespace quorvel {

PlaybackStatus readPlaybackStatus(const PlaylistProvider& playback)
{
    const Playlist& playlist = playback.playlist();
    const StemMixer& mixer = playback.mixer();
    PlaybackStatus status;
    status.performanceMode = playlist.performanceMode();
    status.playlistEmpty = playlist.sections().isEmpty();
    status.sectionState = playlist.currentSectionState();
    status.hasCurrentMovement = playlist.current().movementKey.has_value();
    if (const Section* section = playlist.currentSection()) {
        // The tempo shown is the one in force, which the tempo buttons show too: with the stems
        // on it is theirs, which for a chosen tempo without stems is the default one.
        std::optional<int> tempo = section->userTempo;
        const std::optional<int> inForce = playback.tempo().currentTempo();
        if (inForce && (tempo || *inForce != section->defaultTempo))
            tempo = inForce;
        status.currentSection = PlaybackStatus::SectionInfo { section->key, section->defaultTempo, tempo };
    }
    status.isSessionLoading = playback.isSessionLoading();
    status.isFetchingFiles = playback.sources().isLoadingFiles();
    status.isReloading = playback.appState() == AppState::loading;
    status.isPlaying = playback.transport().isPlaying();
    status.layersEnabled = mixer.layersEnabled();
    status.isLoadingLayers = mixer.isLoadingLayers();
    status.message = playback.status().message();
    status.playerVolume = mixer.mainPlayerVolume();
    status.tuningHz = playback.tuning().hz;
    for (const Layer& layer : mixer.globalLayerPlayerPool().layers)
        status.layers.append({ layer.layerName, layer.volume });
    return status;
}

// The callback is not run on connecting, so a caller sets its first state itself. The connection
// ends when the receiver is destroyed; the returned handle can end it sooner.
QMetaObject::Connection watchPlayback(PlaylistProvider& playback, QObject* receiver, std::function<void()> onChange)
{
    return QObject::connect(&playback, &PlaylistProvider::changed, receiver, std::move(onChange));
}

} // namespace quorvel
