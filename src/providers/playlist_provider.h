#pragma once
// The state holder of the playback engine: it builds the playlist from the movements picked on
// the score screen, loads one audio source per section into the engine, plays the playlist
// section by section (auto-continue, loops, skips, the end-of-playlist stop), follows the click
// track with the metronome, keeps the page images of the current and next section, and holds
// the tempo choice, the accompaniment stems with their mixer and the performer's settings.
// The implementation is split by concern: playlist_provider_playlist.cpp (movements and the
// playlist), _session.cpp (engine start and player pools), _transport.cpp (playing and
// sequencing), _marker.cpp (auto-continue marker and guard), _metronome.cpp, _images.cpp,
// _tempo.cpp, _layers.cpp (stems and mixer) and _settings.cpp (section settings, modes and
// loading a saved session).
#include "providers/playlist_provider_backend.h"
#include "providers/playlist_provider_media.h"
#include "providers/playlist_provider_state.h"

#include "platform/scheduler.h"

#include "models/session_type.h"

#include <QColor>
#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <optional>

namespace quorvel {

class PreferenceStore;

class PlaylistProvider : public QObject {
    Q_OBJECT
public:
    static constexpr auto kClickAsset = "assets/audio/metronome_click.wav";
    static constexpr auto kBellAsset = "assets/audio/metronome_bell.wav";
    // The metronome sound follows its beat by this much.
    static constexpr std::chrono::milliseconds kClickDelay { 40 };
    // The last section stops this long before its recording ends.
    static constexpr qint64 kEndStopMarginMs = 100;
    static constexpr std::chrono::milliseconds kImageSwapDelay { 5000 };
    static constexpr std::chrono::milliseconds kMessageClearDelay { 2000 };
    static constexpr std::chrono::milliseconds kErrorClearDelay { 4000 };

    PlaylistProvider(Scheduler& scheduler, PlaybackBackend& backend, PlaylistMedia& media,
                     PreferenceStore& preferences, QObject* parent = nullptr);
    ~PlaylistProvider() override;

    const PlaylistState& state() const { return _state; }

    // ---- Derived values -------------------------------------------------------------------
    const Section* currentSection() const;
    const Section* nextSection() const;
    QList<Section> currentMovementSections() const;
    const Section* playlistSection(const QString& sectionKey) const;
    bool isLoopingActive() const;
    bool isSkippingActive() const;
    bool isSectionLooped() const;
    qint64 continueGuardTimer() const;
    // The tempo in force for the current section: the chosen one, else the section's.
    std::optional<int> currentTempo() const;
    bool isDefaultTempo() const;
    const PlayerPool* currentPlayerPool() const;
    quint64 currentAudioSource() const;
    const PlayerPool* pool(const QString& sectionKey) const;
    const SectionClickData* currentClickData() const;
    QList<qint64> currentPlaylistDurationBeats() const;
    std::optional<ClickData> currentBeatData() const;
    bool isFirstBeat() const;
    // Current tempo over the section's default tempo; click times divide by it.
    double setTempoDiff() const;
    QColor setColor() const;
    QColor setInactiveColor() const;

    // ---- Housekeeping and movements (playlist_provider_playlist.cpp) ------------------------
    void reset();
    void clearSession();
    bool containsMovement(const QString& movementKey) const;
    bool checkScoreAndPlaylistId(const QString& scoreId) const;
    void addMovement(const Score& score, const Movement& movement);
    void removeMovement(const Movement& movement);
    void closePrompt();
    void buildPlaylist(const Score& score);
    void setCurrentSectionByKey(const QString& sectionKey);
    void setCurrentSectionAndMovementKey();
    void setMovementIndexByKey(const QString& movementKey);
    void setCurrentSectionIndex(int index);

    // ---- Images (playlist_provider_images.cpp) ---------------------------------------------
    QCoro::Task<void> setCurrentSectionImage();
    QCoro::Task<void> setNextSectionImage();
    QCoro::Task<void> initImagesOrder();
    void swapImages();

    // ---- Session start and player pools (playlist_provider_session.cpp) --------------------
    QCoro::Task<void> initSessionPlayers(QString firstSectionKey, bool isSessionLoading = false);
    QCoro::Task<void> setPlayerPool(bool isSessionLoading);
    QCoro::Task<void> resetPlayers();
    QCoro::Task<Result<void>> initPlayer();
    void getDuration();
    QCoro::Task<void> playSection(Section section);
    // The position of the section's tempo in force in its tempo list, -1 when it is not there.
    static int getTempoIndex(const Section& section);
    static QString getAudioUrl(const Section& section);
    static QString getAudioFileNAme(const QString& address);

    // ---- Transport (playlist_provider_transport.cpp) ----------------------------------------
    // Enter, Page Down and the metronome button: play when stopped, otherwise continue to the
    // next section when outside the continue guard.
    QCoro::Task<void> startOrContinue();
    QCoro::Task<void> play();
    QCoro::Task<void> playCurrentSection();
    QCoro::Task<void> playNextSection();
    QCoro::Task<void> playPreviousSection();
    QCoro::Task<void> playSelectedSection(QString sectionKey);
    QCoro::Task<void> skip();
    QCoro::Task<void> stop();
    QCoro::Task<void> skipToNextSection();
    QCoro::Task<void> skipToPreviousSection();
    void seek(std::chrono::milliseconds position);
    void setIsPlaying(bool value);
    void setCurrentPosition(std::chrono::milliseconds position);
    void setMessage(const QString& text);
    void dismissMessage();
    void setError(const QString& text);
    void dismissError();

    // ---- Marker and guard (playlist_provider_marker.cpp) -----------------------------------
    std::optional<qint64> adjustedAutoContinueMarker() const;
    double adjustedAutoContinueRatio() const;
    double setGuardPosition() const;
    void setGuardAndMarker();
    void setAdjustedMarkerPosition();

    // ---- Metronome (playlist_provider_metronome.cpp) ---------------------------------------
    void loadClickFiles(const QList<Section>& sections);
    void startMetronome();
    void stopMetronome();
    void setCurrentBeat();
    void setBeatLength();
    void setMetronomeVolume(double volume);
    void setMetronomeMuted();
    void setMetronomeBellEnabled();
    void resetMetronomeVolume();
    void getMetronomeData();

    // ---- Tempo (playlist_provider_tempo.cpp) ------------------------------------------------
    void setDefaultTempos();
    void setCurrentPlaylistTempo();
    // Chooses the tempo of one section: its file is reloaded, the choice saved in its section
    // file and, with layers in use, its stems follow.
    QCoro::Task<void> setUserTempo(int tempo, QString sectionKey);
    // The same choice for every section of the current movement, all reloads running at once.
    QCoro::Task<void> setTempoForAllSections(int tempo);
    // Replaces the section's loaded recording by the one of the tempo.
    QCoro::Task<Result<void>> patchPool(int tempo, QString sectionKey);
    void tempoForAllSections(bool value);
    bool areAllTempoRangesEqual() const;
    bool isTempoInAllRanges() const;
    QList<Section> tempoIsNotInThoseSections() const;
    bool userTempoIsInLayers(int tempo) const;

    // ---- Accompaniment layers and mixer (playlist_provider_layers.cpp) ---------------------
    const LayerPlayerPool* currentLayerPlayerPool() const;
    QCoro::Task<void> setLayersEnabled(bool value);
    // Loads the stems of one section as its layer pool; `replace` releases the old pool first.
    QCoro::Task<void> setSectionLayersPlayerPool(QString sectionKey, bool replace, std::optional<int> tempo = std::nullopt);
    QCoro::Task<void> patchPoolIfNotInLayersTempoRange(int position, QString sectionKey);
    // Restores the mixer levels from the first layered section file that carries them.
    QCoro::Task<void> setGlobalLayers();
    void setGlobalPlaylistLayers();
    // Starts every stem of the current section on the given engine frame (the next one when
    // none is given); play() passes the frame its section audio starts on.
    void playLayers(std::optional<qint64> frame = std::nullopt);
    void stopLayers();
    void toggleMainPlayerVolume();
    void toggleActiveLayers();
    void setGlobalLayerVolume(const QString& layerName, double volume);
    QCoro::Task<void> resetMixer();
    void updateLayersPrefs();

    // ---- Section settings, volumes, modes, sessions (playlist_provider_settings.cpp) -------
    SectionPrefs constructSectionPrefs(const Section& section) const;
    QCoro::Task<void> saveSectionPrefs(QString sectionKey);
    QCoro::Task<void> loadSectionPrefs(QString sectionKey);
    // Flips auto-continue of the current section and gives the new value; none when the section
    // offers no choice.
    std::optional<bool> setCurrentSectionAutoContinue();
    QCoro::Task<void> toggleSectionLooped();
    QCoro::Task<void> toggleSectionSkipped(QString sectionKey);
    void setSectionVolume(const QString& sectionKey, double volume);
    void resetSectionVolume(const QString& sectionKey);
    QCoro::Task<void> resetAllSectionsVolume();
    void setGlobalVolume(double volume);
    void setPerformanceMode(bool value);
    void togglePerformanceMode() { setPerformanceMode(!_state.performanceMode); }
    void setOnePedalMode(bool value);
    void setSectionsColorized(bool value);
    void getOnePedalMode();
    void getSectionsColorized();
    // The session store clears the flag after a save; the screens are not told, as nothing
    // they show depends on it until the next change sets it again.
    void setSessionChanged(bool value) { _state.sessionChanged = value; }
    // Replaces the playlist by a saved session's movements, whose sections carry the session's
    // settings, and starts it without reading the section files.
    QCoro::Task<Result<void>> loadNewSession(Score score, QList<Movement> movements, SessionType type);
    // The session screens mark a load as under way before they ask the store; no notification.
    void beginSessionLoading() { _state.isSessionLoading = true; }
    // Reports the outcome of a session load the way the session screens show it. A load that
    // yielded nothing also ends the loading state, so the screens do not wait forever.
    void sessionLoadFailed(const QString& reason);

signals:
    void changed();
    // Every error the engine sets, also when the same text is set again.
    void errorRaised(const QString& text);

private:
    void _notify() { emit changed(); }
    Section* _currentSectionMutable();
    int _playlistPosition(const QString& sectionKey) const;
    std::optional<int> _renderTailSeconds() const;

    // Session start.
    QCoro::Task<void> _initializePlayerAndPrefs(bool isSessionLoading);
    QList<AudioUrl> _getAudioUrls() const;
    QCoro::Task<void> _loadAudioFiles(QList<AudioUrl> entries);
    QCoro::Task<void> _loadFile(AudioUrl entry);
    QCoro::Task<void> _loadDesktopFile(QString scoreId, QString fileName, AudioUrl entry);
    QCoro::Task<void> _createPlayerPool();

    // Transport.
    void _handleStartPlayback();
    void _stopTicker();
    // Stops the current voice, its timers, the ticker, the metronome and the image order; the
    // common part of skip and stop.
    void _silenceCurrentSection();
    void _onFrame();
    void _handlePlaybackAndMetronome();
    void _getCurrentPosition();
    void _handleStop();
    void _handlePlayNextSection();
    void _handleNextSectionIfSeeked(qint64 positionMs);
    void _handleLooping(qint64 positionMs);
    void _armAutoContinue(qint64 delayMs);
    void _onLoopTimer();
    void _cancelTimer(Scheduler::Id& id);

    // Tempo and layers.
    QList<SectionLayer> _createSectionLayers(const Section& section) const;
    QCoro::Task<QList<LayerPlayer>> _loadLayerPlayers(Section section, QList<SectionLayer> layers);
    QCoro::Task<void> _loadAndAddLayerPlayer(Section section, SectionLayer layer, QList<LayerPlayer>* players);
    QCoro::Task<void> _addLayerPlayer(Section section, QString path, QString fileName, QString layerName,
                                      QList<LayerPlayer>* players);
    void _addOrUpdatePlayerPool(const Section& section, QList<LayerPlayer> players, bool replace, std::optional<int> tempo);
    void _disposeExistingPool(const QString& sectionKey);
    void _setIndividualLayerVolume(LayerPlayerPool& pool, const QString& layerName, double volume);
    void _setSectionVoiceVolume(double volume);
    Section* _playlistSectionMutable(const QString& sectionKey);

    // Metronome.
    QCoro::Task<void> _loadSectionClicks(Section section, quint64 generation);
    void _soundBeat(const ClickData& click);

    Scheduler& _scheduler;
    PlaybackBackend& _backend;
    PlaylistMedia& _media;
    PreferenceStore& _preferences;
    PlaylistState _state;

    Scheduler::Id _ticker = Scheduler::NoId;
    Scheduler::Id _autoContinueTimer = Scheduler::NoId;
    Scheduler::Id _loopTimer = Scheduler::NoId;
    Scheduler::Id _imageSwapTimer = Scheduler::NoId;
    Scheduler::Id _messageTimer = Scheduler::NoId;
    Scheduler::Id _errorTimer = Scheduler::NoId;
    // Bumped by every session start and player reset; work that resumes after an await
    // checks it so that a stale load never writes into a newer session.
    quint64 _sessionGeneration = 0;
    quint64 _imageGeneration = 0;
    // The frame the next section start is placed on, shared with its stems; none outside play().
    std::optional<qint64> _startFrame;
};

} // namespace quorvel
