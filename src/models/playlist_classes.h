#pragma once
// Records of the playback engine: the movements taking part in a playlist, the audio of a
// section on its way into the engine and once loaded, and each section's click track with its
// beat lengths.
#include "models/click_data.h"
#include "models/score_user_prefs.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct Movement;

// One movement taking part in the playlist; the playlist keeps them sorted by index.
struct SessionMovement {
    QString movementKey;
    QString scoreId;
    QString title;
    int index = 0;
    // Seconds of tail at the end of every recording of the movement.
    std::optional<int> renderTail;

    static SessionMovement fromMovement(const Movement& movement, const QString& scoreId);

    bool operator==(const SessionMovement&) const = default;
};

// The audio file of one playlist section: first its remote address, after fetching its local
// path.
struct AudioUrl {
    int sectionIndex = 0;
    QString sectionKey;
    QString path;

    bool operator==(const AudioUrl&) const = default;
};

// The loaded audio of one playlist section, as an engine source id (0 is none).
struct PlayerPool {
    int sectionIndex = 0;
    QString sectionKey;
    quint64 audioSource = 0;
    // The section volume is applied to the voice, not stored here.
    double volume = 1.0;

    bool operator==(const PlayerPool&) const = default;
};

// One accompaniment stem of a section on its way into the engine: its layer letter and the
// address of the stem at the section's layer tempo.
struct SectionLayer {
    QString layerName;
    QString url;

    bool operator==(const SectionLayer&) const = default;
};

// One loaded stem. `volume` takes the mixer level of its letter at every play; `handle` is the
// voice of the last play (0 before the first one) and is kept after a stop.
struct LayerPlayer : PlayerPool {
    QString layerName;
    quint64 handle = 0;

    bool operator==(const LayerPlayer&) const = default;
};

// The stems of one section at one tempo, in the order of the section's layer list.
struct LayerPlayerPool {
    QString sectionKey;
    int tempo = 0;
    QList<LayerPlayer> players;

    // The voices of the players that have played, in order.
    QList<quint64> activeLayerHandles() const;

    bool operator==(const LayerPlayerPool&) const = default;
};

// The global mixer (one level per layer letter) and the loaded stems of every layered section.
// Only values live here; the playlist holder applies levels to the engine's voices.
struct GlobalLayerPlayerPool {
    QList<Layer> layers;
    QList<LayerPlayerPool> pools;

    // Every mixer entry of that letter gets the level.
    void setGlobalLayerVolume(const QString& layerName, double volume);
    // The mixer level of a letter; none when the mixer has no entry for it.
    std::optional<double> layerVolume(const QString& layerName) const;
    LayerPlayerPool* pool(const QString& sectionKey);
    const LayerPlayerPool* pool(const QString& sectionKey) const;
    void resetPools() { pools.clear(); }
    void resetLayers() { layers.clear(); }
    void resetAll()
    {
        resetPools();
        resetLayers();
    }

    bool operator==(const GlobalLayerPlayerPool&) const = default;
};

// What the mixer shows before a session has its own levels: the four orchestral groups at 1.0.
QList<Layer> defaultMixer();

// The clicks of one section, in rising time.
struct SectionClickData {
    QString sectionKey;
    QList<ClickData> clicks;

    bool operator==(const SectionClickData&) const = default;
};

// The beat lengths of one section at its default tempo: entry i is the time from click i to
// click i + 1, so there is one entry fewer than clicks.
struct PlaylistDuration {
    QString sectionKey;
    QList<qint64> beatDurations;

    static PlaylistDuration fromClicks(const SectionClickData& clickData);

    bool operator==(const PlaylistDuration&) const = default;
};

} // namespace quorvel
