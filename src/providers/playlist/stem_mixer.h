#pragma once
// The accompaniment stems and their mixer: one pool of stems per layered section (loaded when
// layers are first switched on), one level per instrument group, and the switch between the
// stems and the full mix. Once switched on, the stems start with every section; switching is
// done with volumes alone, so it is heard at once and the stems keep their place in the music.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/source_release.h"
#include "providers/playlist/status_line.h"
#include "providers/playlist/transport.h"

#include "models/playlist_classes.h"

#include <QCoroTask>

#include <chrono>
#include <optional>

namespace quorvel {

class StemMixer {
public:
    StemMixer(PlaybackContext& context, StatusLine& status, const Playlist& playlist, const Transport& transport,
              SourceRelease& release);

    // The mixer levels and the loaded pools.
    const GlobalLayerPlayerPool& globalLayerPlayerPool() const { return _global; }
    const LayerPlayerPool* pool(const QString& sectionKey) const { return _global.pool(sectionKey); }
    const LayerPlayerPool* currentLayerPlayerPool() const;
    // The stems are heard instead of the full mix.
    bool layersEnabled() const { return _layersEnabled; }
    // Layers were switched on at least once since the program started.
    bool layersHaveBeenEnabled() const { return _layersHaveBeenEnabled; }
    bool isLoadingLayers() const { return _isLoadingLayers; }
    int layerFilesLoaded() const { return _layerFilesLoaded; }
    // Stems loaded since the players were reset; 0 means the stems are not loaded yet.
    int totalLayerFiles() const { return _totalLayerFiles; }
    // The level of the full-mix voice; 0.0 while layers are on.
    double mainPlayerVolume() const { return _mainPlayerVolume; }

    // The mixer shows one level per layer of the playlist's score.
    void addScoreLayers();
    // Restores the levels from the first layered section file that carries them, unless a saved
    // session gave its own.
    QCoro::Task<void> restoreLevels();
    // A saved session's levels: each group of the mixer takes the level of its name.
    void takeLevels(const QList<Layer>& levels);
    // Loads the stems of one section as its pool; `replace` releases the old pool first.
    QCoro::Task<void> loadSectionPool(QString sectionKey, bool replace, std::optional<int> tempo = std::nullopt);
    // Loads the stems of one section at a tempo without touching its pool: the stems that are to
    // take over from the pool's in a hand-over on the beat.
    QCoro::Task<QList<LayerPlayer>> loadStemsAt(QString sectionKey, int tempo);
    // The stems become the section's pool at the tempo. The old pool's sources are released
    // once their fade out of `fadeMs` has run (a hand-over on the beat), or without it once their
    // voices have played out.
    void takeOverPool(const QString& sectionKey, QList<LayerPlayer> players, int tempo,
                      std::optional<std::chrono::milliseconds> fadeMs);
    // The level a stem of the group plays at now: its mixer level while layers are on, else 0.
    double stemLevel(const QString& layerName) const;
    void beginLoading();
    // Ends a switch: the stems or the full mix are what is heard from now on.
    void finishSwitch(bool enabled);
    void disable() { _layersEnabled = false; }
    // The next session start switches the stems on (a saved session had them on).
    void enableAtStart() { _layersEnabled = true; }
    // Forgets every pool and level and every count; the engine's sources are disposed by the
    // caller.
    void reset();
    void resetTotal() { _totalLayerFiles = 0; }
    void setPoolTempo(const QString& sectionKey, int tempo);
    void setAllPoolTempos(int tempo);

    // Starts every stem of the current section on the frame, each at its level (silent while
    // layers are off).
    void startStems(qint64 frame);
    void stopStems();
    void seekStems(std::chrono::milliseconds position);
    void setMainPlayerVolume(double volume) { _mainPlayerVolume = volume; }
    // The full mix is silent while layers are on and at 1.0 while they are off; while playing,
    // the voices follow at once.
    void applyMainPlayerVolume();
    // The playing voices take the levels in force: the full mix its level, the stems theirs (or
    // silence while layers are off).
    void applyLevels();

    // Sets one group's level, heard at once while playing.
    void setGlobalLayerVolume(const QString& layerName, double volume);
    // Every level back at 1.0, heard at once.
    void resetLevels();

private:
    QList<SectionLayer> _createSectionLayers(const Section& section) const;
    QCoro::Task<QList<LayerPlayer>> _loadLayerPlayers(Section section, QList<SectionLayer> layers);
    QCoro::Task<void> _loadAndAddLayerPlayer(Section section, SectionLayer layer, QList<LayerPlayer>* players);
    QCoro::Task<void> _addLayerPlayer(Section section, QString path, QString fileName, QString layerName,
                                      QList<LayerPlayer>* players);
    void _addOrUpdatePool(const Section& section, QList<LayerPlayer> players, bool replace, std::optional<int> tempo);
    void _disposePool(const QString& sectionKey);
    void _setLayerVolume(LayerPlayerPool& pool, const QString& layerName, double volume);
    LayerPlayerPool* _currentPool();

    PlaybackContext& _context;
    StatusLine& _status;
    const Playlist& _playlist;
    const Transport& _transport;
    SourceRelease& _release;

    GlobalLayerPlayerPool _global;
    bool _layersEnabled = false;
    // The levels came from a saved session; the section files do not replace them.
    bool _levelsTaken = false;
    bool _layersHaveBeenEnabled = false;
    bool _isLoadingLayers = false;
    int _layerFilesLoaded = 0;
    int _totalLayerFiles = 0;
    double _mainPlayerVolume = 1.0;
};

} // namespace quorvel
