#pragma once
// The state holder of the playback engine, thin over its parts: the playlist, the loaded
// recordings, the transport, the metronome, the stems and their mixer, the performer's settings,
// the page images and the status line. It owns them, tells the screens about every change with
// one signal, and runs the operations that involve several parts (starting a session, playing
// and sequencing sections, tempo and layer switches). A screen reads the parts through their
// const views and changes anything through the commands here, also what concerns one part only.
#include "providers/playlist/count_in.h"
#include "providers/playlist/ladder_climb.h"
#include "providers/playlist/metronome.h"
#include "providers/playlist/page_images.h"
#include "providers/playlist/playback_progress.h"
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/section_settings.h"
#include "providers/playlist/section_sources.h"
#include "providers/playlist/session_layers.h"
#include "providers/playlist/source_release.h"
#include "providers/playlist/status_line.h"
#include "providers/playlist/stem_mixer.h"
#include "providers/playlist/tempo_choice.h"
#include "providers/playlist/tempo_handover.h"
#include "providers/playlist/transport.h"

#include "models/app_state.h"
#include "models/session_type.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>

namespace quorvel {

class PreferenceStore;

class PlaylistProvider : public QObject {
    Q_OBJECT
public:
    PlaylistProvider(Scheduler& scheduler, PlaybackBackend& backend, PlaylistMedia& media,
                     PreferenceStore& preferences, QObject* parent = nullptr);
    ~PlaylistProvider() override;

    // ---- The parts ------------------------------------------------------------------------
    const Playlist& playlist() const { return _playlist; }
    const SectionSources& sources() const { return _sources; }
    const Transport& transport() const { return _transport; }
    const PlaybackProgress& progress() const { return _progress; }
    const TempoChoice& tempo() const { return _tempo; }
    const Metronome& metronome() const { return _metronome; }
    const StemMixer& mixer() const { return _mixer; }
    const SectionSettings& settings() const { return _settings; }
    const PageImages& images() const { return _images; }
    const StatusLine& status() const { return _status; }
    const LadderClimb& ladder() const { return _ladder; }
    const CountIn& countIn() const { return _countIn; }

    // Audio is being reloaded (tempo change, layers, preview).
    AppState appState() const { return _appState; }
    // A playlist is being started or a saved session loaded.
    bool isSessionLoading() const { return _isSessionLoading; }

    // ---- Movements and the playlist --------------------------------------------------------
    void addMovement(const Score& score, const Movement& movement);
    void removeMovement(const Movement& movement);
    void closePrompt();
    // Empties the playlist and switches layers off; playback and loaded sources stay.
    void clearSession();
    void buildPlaylist(const Score& score);
    void setCurrentSectionByKey(const QString& sectionKey);
    // The first section of the movement becomes current; playback neither stops nor starts.
    void setMovementIndexByKey(const QString& movementKey);

    // ---- Sessions --------------------------------------------------------------------------
    // Starts the players of the playlist: the engine, the metronome sounds, the saved section
    // settings (unless a saved session brings its own), one loaded recording per section.
    QCoro::Task<void> initSessionPlayers(QString firstSectionKey, bool isSessionLoading = false);
    // Replaces the playlist by a saved session's movements, whose sections carry the session's
    // settings, and starts it without reading the section files, with the session's layer switch
    // and mixer levels.
    QCoro::Task<Result<void>> loadNewSession(Score score, QList<Movement> movements, SessionType type,
                                             SessionLayers layers = {});
    // The session screens mark a load as under way before they ask the store; no notification.
    void beginSessionLoading() { _isSessionLoading = true; }
    // Reports a session load that yielded nothing and ends the loading state, so the screens do
    // not wait forever.
    void sessionLoadFailed(const QString& reason);
    // The loading view's Cancel: the screens stop showing the files being fetched, while the
    // fetching and loading go on in the background.
    void cancelLoadingFiles();
    // The score screen's preview of one section. It releases every loaded source: the playlist
    // must be started again before it plays.
    QCoro::Task<void> playSection(Section section);

    // ---- Transport -------------------------------------------------------------------------
    // Enter, Page Down and the play button: play when stopped, otherwise continue to the next
    // section when outside the continue guard.
    QCoro::Task<void> startOrContinue();
    QCoro::Task<void> playNextSection();
    // Plays the section before the current one, wrapping to the last from the first.
    QCoro::Task<void> playPreviousSection();
    QCoro::Task<void> playSelectedSection(QString sectionKey);
    // The arrows: while playing, the neighbouring section plays; while stopped, it is selected.
    QCoro::Task<void> skipToNextSection();
    QCoro::Task<void> skipToPreviousSection();
    QCoro::Task<void> stop();
    void seek(std::chrono::milliseconds position);

    // ---- Tempo and layers ------------------------------------------------------------------
    // Chooses the tempo of one section: its recording is reloaded, the choice saved in its
    // section file and, with layers in use, its stems follow. For the section that plays, the
    // new tempo's recording takes over at the next beat (see TempoHandOver); a section without
    // click data takes it at its next start. While layers are on, only the tempos that have
    // stems are taken.
    QCoro::Task<void> setUserTempo(int tempo, QString sectionKey);
    // What a tempo chip does: the tempo for the current section, or for every section of the
    // movement while "Change tempo for all sections" is on.
    void chooseTempo(int tempo);
    // One recorded tempo slower (-1) or faster (+1) than the one in force (or the one asked for
    // last, while it waits for its beat); only tempos with stems while layers are on.
    void stepTempo(int direction);
    // The tempo the section that plays is changing to, from its next beat or its next start;
    // none while no change waits.
    std::optional<int> pendingTempo() const { return _requestedTempo; }
    // Recordings for a tempo change of the section that plays (or a ladder's next rung) are
    // loading; the section plays on meanwhile. An offline render waits for them, as their time
    // is the machine's, not the music's.
    bool isLoadingTempo() const { return _tempoLoads > 0; }
    const TempoHandOver& handOver() const { return _handOver; }

    // ---- Tempo ladder ----------------------------------------------------------------------
    // Sets (or, with none, removes) the ladder of a section and saves it with the section's
    // settings. A ladder needs the loop, which it switches on; the section goes to the start
    // tempo when the start changed or its tempo is none of the new ladder's rungs. A ladder
    // whose tempos the section does not have is refused.
    void setLadder(const QString& sectionKey, std::optional<TempoLadder> ladder);
    // The current section's ladder: held where it is or climbing again, saved.
    void toggleLadderPaused();
    // The current section's ladder from its start again: the start tempo and no pass counted.
    void resetLadder();
    // "Too fast": one rung back towards the start, on the next beat while playing.
    void ladderStepBack();
    // The current section's ladder as the practice screen shows it; rungs 0 without a ladder.
    LadderClimb::Status ladderStatus() const;
    // The same choice for every section of the current movement, all reloads running at once.
    QCoro::Task<void> setTempoForAllSections(int tempo);
    // Switches the stems on (loading them the first time) or off. Switching on is refused while
    // a tempo in force has no stems.
    QCoro::Task<void> setLayersEnabled(bool value);

    // ---- The performer's settings and the mixer --------------------------------------------
    // Each is saved in the section's file where the section keeps it; see SectionSettings.
    QCoro::Task<void> toggleSkipped(QString sectionKey) { return _settings.toggleSectionSkipped(std::move(sectionKey)); }
    QCoro::Task<void> toggleLooped() { return _settings.toggleSectionLooped(); }
    // The current section's auto-continue flipped; its new value, none when it offers no choice.
    std::optional<bool> toggleAutoContinue() { return _settings.toggleAutoContinue(); }
    // Clamped to 0.0-2.0 and rounded to a tenth, heard at once; saved by saveSectionPrefs.
    void setSectionVolume(const QString& sectionKey, double volume) { _settings.setSectionVolume(sectionKey, volume); }
    void resetSectionVolume(const QString& sectionKey) { _settings.resetSectionVolume(sectionKey); }
    QCoro::Task<void> resetAllSectionVolumes() { return _settings.resetAllSectionsVolume(); }
    QCoro::Task<void> saveSectionPrefs(QString sectionKey) { return _settings.saveSectionPrefs(std::move(sectionKey)); }
    // The player's volume, 1.0 in the slider's middle, 2.0 at its top.
    void setGlobalVolume(double volume) { _settings.setGlobalVolume(volume); }
    void setPerformanceMode(bool value) { _settings.setPerformanceMode(value); }
    void togglePerformanceMode() { _settings.togglePerformanceMode(); }
    void setOnePedalMode(bool value) { _settings.setOnePedalMode(value); }
    void setSectionsColorized(bool value) { _settings.setSectionsColorized(value); }
    // The session store clears it once a session is saved; nothing is told.
    void setSessionChanged(bool value) { _settings.setSessionChanged(value); }
    // One group of the mixer at a level, heard at once while playing; saved by saveMixerLevels.
    void setLayerVolume(const QString& layerName, double volume) { _mixer.setGlobalLayerVolume(layerName, volume); }
    // Writes the current section's file with the mixer levels in force; nobody waits for it.
    void saveMixerLevels() { _settings.updateLayersPrefs(); }
    // Every mixer level back at 1.0, heard at once and saved.
    QCoro::Task<void> resetMixer() { return _settings.resetMixer(); }
    // "Change tempo for all sections": a tempo chip then sets every section of the movement.
    void setChangeTempoForAllSections(bool value) { _tempo.setAllSectionsTempo(value); }

    // ---- The metronome and the count-in (kept in the preferences) --------------------------
    void setMetronomeVolume(double volume) { _metronome.setVolume(volume); }
    void resetMetronomeVolume() { _metronome.resetVolume(); }
    void toggleMetronomeMuted() { _metronome.toggleMuted(); }
    void toggleBell() { _metronome.toggleBell(); }
    // The clicks against the recording, as the latency calibration finds them; clamped and kept.
    void setClickOffset(std::chrono::milliseconds offset) { _metronome.setClickOffset(offset); }
    void setCountInEnabled(bool value) { _countIn.setEnabled(value); }
    void toggleCountIn() { _countIn.toggle(); }
    void setCountInBars(int bars) { _countIn.setBars(bars); }
    void setCountInBeatsPerBar(int beats) { _countIn.setBeatsPerBar(beats); }

    // ---- The status line -------------------------------------------------------------------
    // An error in the status line, told as every error is (errorRaised); an empty text clears it.
    void showError(const QString& text) { _status.setError(text); }

    // ---- The orchestra's tuning ------------------------------------------------------------
    // Every voice of the playlist (recordings, stems, clicks, bell, count-in, the preview) plays
    // at hz / 440 of its recording's speed, and everything that times the music follows what is
    // heard. Applied at once while nothing plays; while a section plays, from the next start
    // after a stop, so that what sounds and what keeps its time never part.
    void setTuning(Tuning tuning);
    // The tuning the playlist sounds at now.
    const Tuning& tuning() const { return _tempo.tuning(); }
    // The tuning that waits for playback to stop; none while none waits.
    const std::optional<Tuning>& pendingTuning() const { return _pendingTuning; }

signals:
    void changed();
    // Every error the engine sets, also when the same text is set again.
    void errorRaised(const QString& text);
    // A section of the playlist began to play: its voice, started on the engine frame (the
    // frame planned; the voice knows the one it took). The score screen's preview is no play.
    void sectionStarted(quint64 voice, qint64 frame);
    // The section that played was left at the engine frame: stopped, skipped or moved in.
    void sectionLeft(qint64 frame);
    // The section that plays was moved to the position at the engine frame; told just before the
    // sectionLeft that a move gives too, so that who counts plays can tell a move from a stop.
    void sectionSeeked(qint64 frame, std::chrono::milliseconds position);
    // The tempo in force of a section changed: while it played, on the engine frame of the beat
    // (counted from 0) where the new tempo's recording took over, or at the start (beat 0) for a
    // change that waited for it; while stopped, at once (beat -1). No sectionLeft or
    // sectionStarted goes with a change on the beat: the section plays on.
    void tempoChanged(const QString& sectionKey, int fromTempo, int toTempo, qint64 frame, int beatIndex);
    // The ladder of a section took a rung (`rung` from 1, the target's the last), at the loop
    // point where the pass at the new tempo starts on `frame`, or one back ("too fast", on the
    // engine frame it was asked).
    void ladderStepped(const QString& sectionKey, int fromTempo, int toTempo, int rung, qint64 frame);
    // A count-in click was placed before the section: its beat (from 1), whether it is the bell
    // of a bar's first beat, and the engine frame it sounds on.
    void countInClicked(const QString& sectionKey, int beat, bool bell, qint64 frame);
    // A message of the status line that answers the performer's own request (a tempo refused or
    // put off, the ladder at its start or holding): one to be told, not only shown.
    void performerNotice(const QString& text);

private:
    // The tests of the parts drive a part's own operations through the holder that wires it.
    friend struct PlaylistParts;

    void _notify() { emit changed(); }
    // Shows the text in the status line and tells it as a performer notice.
    void _tellPerformer(const QString& text);
    void _notifySoon();

    // Session start.
    QCoro::Task<void> _resetPlayers();
    QCoro::Task<Result<void>> _initPlayer();
    QCoro::Task<void> _setPlayerPool(bool isSessionLoading);
    QCoro::Task<void> _initializePlayerAndPrefs(bool isSessionLoading);

    // Selection.
    void _selectIndex(int index);
    void _setCurrentSectionIndex(int index);
    // The tempo in force follows the current section (the stems' tempo while layers are on);
    // the duration, marker and guard follow the tempo.
    void _setCurrentPlaylistTempo();

    // Playing.
    QCoro::Task<void> _play();
    QCoro::Task<void> _playCurrentSection();
    QCoro::Task<void> _skip();
    // Stops the current voice and stems, their timers, the ticker, the metronome and the image
    // order; the common part of skip and stop.
    void _silenceCurrentSection();

    // Tempo. A tempo has its own recording: the change reloads the section's and saves it.
    QCoro::Task<void> _changeTempo(int tempo, QString sectionKey);
    // What a tempo change does to the section that is playing, decided in this one place: its
    // new recording (and stems) load, then take over on a beat, or at its next start.
    QCoro::Task<void> _changeTempoWhilePlaying(int tempo, QString sectionKey);
    // A loaded recording of the section that plays, waiting to be placed on a beat.
    struct LiveChange {
        QString sectionKey;
        int fromTempo = 0;
        int toTempo = 0;
        SectionSources::Loaded recording;
        std::optional<QList<LayerPlayer>> stems;
        // Frames asked for the playing voice's place on the clock, which the engine tells once it
        // has mixed the voice.
        int attempts = 0;
    };
    // Loads the section's recording (and stems, where they play along) at the tempo, without
    // touching what plays.
    QCoro::Task<Result<LiveChange>> _loadChange(QString sectionKey, int fromTempo, int toTempo);
    QCoro::Task<Result<LiveChange>> _loadChangeSources(QString sectionKey, int fromTempo, int toTempo, int index,
                                                       Epoch::Ticket ticket);
    // The loaded recordings of a change that will not happen.
    void _disposeChange(const LiveChange& change);
    // Places the change on its beat; false while the playing voice's place is not known yet.
    bool _placeLiveChange(LiveChange& change);
    // Every change of the tempo in force ends here: the ladder counts again, the screens hear.
    void _tempoTookEffect(const QString& sectionKey, int fromTempo, int toTempo, qint64 frame, int beatIndex);
    // The loop point: a pass ended; the ladder may take its next rung before the restart.
    QCoro::Task<void> _restartLoop();
    // Loads the next rung ahead, during the pass before it takes over.
    void _prepareNextRung();
    QCoro::Task<void> _loadRung(QString sectionKey, int fromTempo, int toTempo);
    // The section's recording becomes the new one for its next start, and the screens are told.
    void _changeAtNextStart(LiveChange change, const QString& why);
    // The beat has come: the new voice is the section's, with everything that follows its tempo.
    void _completeHandOver();
    // What moves the section that plays before a change has reached its beat.
    enum class Settle {
        // The section is left or starts again: the change waits for its next start.
        leave,
        // The section moved within itself: the change goes to the next beat from there.
        seek,
        // Another change takes its place: the loaded recordings go.
        replace,
    };
    // Before anything else moves the section that plays: a hand-over whose crossfade has begun
    // completes; one still to come is withdrawn and dealt with as `how` says.
    void _settleHandOver(Settle how = Settle::leave);
    // A stopped section takes the tempo that waited for its next start at once.
    void _applyDeferredTempo();
    // The latest frame a hand-over may end on while the section is still the one that plays.
    qint64 _handOverDeadline(qint64 origin) const;
    // The per-frame work of the section that plays, before the metronome follows it.
    void _onFrame();
    void _saveTempoChoice(const QString& sectionKey);
    QCoro::Task<void> _patchPoolIfNotInLayersTempoRange(int position, QString sectionKey);

    PlaybackContext _context;
    // Never advanced: work that resumes after the holder is gone returns at once.
    Epoch _lifetime;
    Playlist _playlist;
    SourceRelease _release;
    StatusLine _status;
    TempoChoice _tempo;
    SectionSources _sources;
    Transport _transport;
    Metronome _metronome;
    StemMixer _mixer;
    SectionSettings _settings;
    PageImages _images;
    TempoHandOver _handOver;
    LadderClimb _ladder;
    CountIn _countIn;
    PlaybackProgress _progress;

    AppState _appState = AppState::idle;
    bool _isSessionLoading = false;
    // The mixer levels a saved session brings, for the start of its players to take.
    QList<Layer> _sessionLevels;
    bool _notificationPending = false;

    // The live tempo change: the tempo asked for last while the section plays, the count of
    // requests (a newer one supersedes an older one still loading), the loaded change waiting to
    // be placed, and the tempo the section takes at its next start when no beat could take it.
    std::optional<int> _requestedTempo;
    quint64 _tempoRequests = 0;
    int _tempoLoads = 0;
    std::optional<LiveChange> _unplaced;
    struct DeferredTempo {
        QString sectionKey;
        int fromTempo = 0;
        int toTempo = 0;
    };
    std::optional<DeferredTempo> _deferredTempo;
    // The next rung's recording, loaded during the pass before it takes over.
    std::optional<LiveChange> _preparedRung;
    // A tuning chosen while a section played, in force from the next start after a stop.
    std::optional<Tuning> _pendingTuning;
    void _applyTuning(Tuning tuning);
    // The next start is the performer's own (not a continue or a loop): it may count in.
    bool _startWithCountIn = false;
    // How long after the call the section planned last starts (its count-in), and on what frame.
    std::chrono::milliseconds _startDelay { 0 };
    qint64 _lastStartFrame = 0;
};

} // namespace quorvel
