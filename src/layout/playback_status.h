#pragma once
// What the shell shows of the playback holder, as one read-only value: the title bar's
// performance-mode text and colour, the practice screen's status items and the side panel's
// choice. Only playback_status.cpp reads the holder, so a change of its interface touches that
// one file.
#include "models/section_state.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

class PlaylistProvider;

struct PlaybackStatus {
    struct SectionInfo {
        QString key;
        int defaultTempo = 0;
        // The tempo in force when the section has a user tempo or plays at another than its
        // default; none while it plays at its default without a choice.
        std::optional<int> userTempo;
    };
    struct LayerLevel {
        QString name;
        double volume = 0.0;
    };

    bool performanceMode = false;
    bool playlistEmpty = true;
    // Whether the current section goes on into the next one by itself (the theme makes that
    // green) or stops (red).
    SectionState sectionState = SectionState::stops;
    bool hasCurrentMovement = false;
    std::optional<SectionInfo> currentSection;
    bool isSessionLoading = false;
    // The engine is fetching its files (as opposed to loading them).
    bool isFetchingFiles = false;
    // A recording is being reloaded (a tempo change, layers, a preview).
    bool isReloading = false;
    bool isPlaying = false;
    bool layersEnabled = false;
    bool isLoadingLayers = false;
    QString message;
    double playerVolume = 1.0;
    QList<LayerLevel> layers;
    // The orchestra's tuning the playlist sounds at.
    int tuningHz = 440;
};

PlaybackStatus readPlaybackStatus(const PlaylistProvider& playlist);

// Calls `onChange` (in `receiver`'s context) whenever the playback holder notifies.
QMetaObject::Connection watchPlayback(PlaylistProvider& playlist, QObject* receiver, std::function<void()> onChange);

} // namespace quorvel
