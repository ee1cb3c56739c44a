#pragma once
// Everything the playback engine knows, in one record that the screens read through
// PlaylistProvider::state(): the playlist, the loaded audio, the transport and metronome
// state, the messages and the modes. Only PlaylistProvider writes it.
#include "models/app_state.h"
#include "models/movement.h"
#include "models/playlist_classes.h"
#include "models/score.h"
#include "models/section.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace quorvel {

struct PlaylistState {
    // The playlist and its movements. The holder keeps its own copies of the score and of the
    // sections: the playback settings it writes (tempos, flags, volumes) live on these copies,
    // and the screens read them here.
    QList<Section> playlist;
    QList<SessionMovement> sessionMovements;
    std::optional<Score> currentScore;
    std::optional<Movement> pendingMovement;
    bool promptVisible = false;
    std::optional<SessionMovement> currentSessionMovement;
    int currentSectionIndex = 0;
    std::optional<QString> currentSectionKey;
    std::optional<QString> currentMovementKey;
    std::optional<QString> currentSectionImage;
    std::optional<QString> nextSectionImage;

    // Loading.
    AppState appState = AppState::idle;
    bool isSessionLoading = false;
    bool isLoadingFiles = false;
    int filesLoaded = 0;
    int playerPoolsCreated = 0;
    QList<AudioUrl> localAudioFiles;
    QList<PlayerPool> playerPools;

    // Transport. Engine handles are 0 when there is none.
    bool isPlaying = false;
    quint64 currentHandle = 0;
    std::chrono::milliseconds currentPosition { 0 };
    std::chrono::milliseconds duration { 0 };
    std::optional<qint64> adjustedMarkerPosition;
    double autoContinueMarkerPercent = 0.0;
    double guardPositionPercent = 0.0;
    bool isInContinueGuard = true;
    bool showImageProgress = false;
    QString message;
    QString error;

    // Tempo. currentTempo unset means "the current section's tempo in force".
    std::optional<int> currentTempo;
    bool allSectionsTempo = false;

    // Metronome.
    QList<SectionClickData> playlistClickData;
    QList<PlaylistDuration> currentPlaylistDurations;
    int currentBeatIndex = 0;
    std::optional<int> lastSoundedBeatIndex;
    qint64 beatLength = 0;
    bool beatSide = true;
    bool isMetronomeRunning = false;
    bool metronomeMuted = true;
    double metronomeVolume = 0.5;
    bool metronomeBellEnabled = true;
    quint64 clickSource = 0;
    quint64 bellSource = 0;
    quint64 clickHandle = 0;
    quint64 bellHandle = 0;

    // Accompaniment layers: the mixer and the loaded stems, and how far their loading got.
    GlobalLayerPlayerPool globalLayerPlayerPool;
    bool layersEnabled = false;
    int layersHasBeenEnabled = 0;
    bool isLoadingLayers = false;
    int layerFilesFetched = 0;
    int layerFilesLoaded = 0;
    int totalLayerFiles = 0;
    double mainPlayerVolume = 1.0;

    // Volumes and modes.
    double globalVolume = 1.0;
    bool performanceMode = false;
    bool onePedalMode = false;
    bool sectionsColorized = false;
    bool sessionChanged = false;
};

} // namespace quorvel
