// Starting a playlist session (the engine, the metronome sounds, the saved section settings and
// one loaded recording per section), the reset of all players, loading a saved session, and the
// score screen's single-section preview.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "services/remote_addresses.h"

#include "platform/detached_task.h"

namespace quorvel {

QCoro::Task<void> PlaylistProvider::initSessionPlayers(QString firstSectionKey, bool isSessionLoading)
{
    _isSessionLoading = true;
    if (!_playlist.currentScore() || _playlist.currentScore()->layers.isEmpty())
        _mixer.disable();
    co_await _resetPlayers();
    const Epoch::Ticket ticket = _context.session.ticket();
    _metronome.clearClickData();
    _status.setMessage(QStringLiteral("Starting..."));
    _metronome.loadClickFiles(_playlist.sections());
    co_await _setPlayerPool(isSessionLoading);
    if (!ticket.isCurrent())
        co_return; // a newer start took over
    _mixer.addScoreLayers();
    // A saved session's levels win over those of the section files.
    if (isSessionLoading && !_sessionLevels.isEmpty())
        _mixer.takeLevels(_sessionLevels);
    _sessionLevels.clear();
    // The first section and its tempo are in force before the stems are asked for: the switch
    // checks the tempo of the current section, which until now was the last session's.
    if (!_sources.pools().isEmpty() && _playlist.current().sectionIndex <= _sources.pools().size() - 1) {
        setCurrentSectionByKey(firstSectionKey);
        _transport.refreshDuration();
    }
    _tempo.resetToCurrentSection();
    _transport.refreshMarker();
    // The stems load in the background while the playlist is already usable.
    if (_mixer.layersEnabled())
        startDetached(setLayersEnabled(true), QStringLiteral("loading the stems of the new session"));
    _settings.loadModes();
    _countIn.loadPreferences();
    _isSessionLoading = false;
    _status.setMessage(QStringLiteral("Ready"));
}

QCoro::Task<void> PlaylistProvider::_resetPlayers()
{
    _context.session.advance();
    const Epoch::Ticket alive = _lifetime.ticket();
    if (_context.backend.isInitialized())
        co_await _context.backend.disposeAll();
    if (!alive.isCurrent())
        co_return;
    _sources.forgetPools();
    _mixer.reset();
    // A tempo change or layer loading still in flight is abandoned by the new session and will
    // never end its loading state itself.
    _appState = AppState::idle;
    _playlist.setIndex(0);
    _transport.resetForNewSession();
    _metronome.clearBeatDurations();
    // The metronome sounds went with the other sources, and with them everything that waited
    // on a source: a hand-over, a ladder's next rung, a release.
    _metronome.forgetSounds();
    _countIn.forgetSounds();
    _handOver.forget();
    _unplaced.reset();
    _preparedRung.reset();
    _deferredTempo.reset();
    _requestedTempo.reset();
    _release.forget();
    _ladder.forget();
    _notify();
}

// Preferences come before the fetch, and the fetch before the pools. The ticket is checked between
// the steps, so a superseded start does not create pools in the newer session.
QCoro::Task<void> PlaylistProvider::_setPlayerPool(bool isSessionLoading)
{
    const Epoch::Ticket ticket = _context.session.ticket();
    co_await _initializePlayerAndPrefs(isSessionLoading);
    if (!ticket.isCurrent())
        co_return;
    co_await _sources.fetchAll();
    if (!ticket.isCurrent())
        co_return;
    co_await _sources.createPools();
}

QCoro::Task<void> PlaylistProvider::_initializePlayerAndPrefs(bool isSessionLoading)
{
    _sources.beginLoading();
    _settings.setSessionChanged(false);
    _notify();

    const Epoch::Ticket ticket = _context.session.ticket();
    const Result<void> started = co_await _initPlayer();
    if (!ticket.isCurrent())
        co_return;
    if (!started) {
        _status.setError(QStringLiteral("Player initialization error: ") + started.error());
    } else {
        const Result<void> sounds = co_await _metronome.loadSounds();
        if (!ticket.isCurrent())
            co_return;
        if (!sounds)
            _status.setError(QStringLiteral("Player initialization error: ") + sounds.error());
        // Without them a count-in is silent; the playlist plays all the same.
        const Result<void> counting = co_await _countIn.loadSounds();
        if (!ticket.isCurrent())
            co_return;
        if (!counting)
            qCWarning(lcPlaylist).noquote() << "the count-in's sounds did not load:" << counting.error();
    }
    // A saved session brings its own settings; otherwise the section files are read first, so
    // that a saved user tempo chooses the file that is fetched.
    if (!isSessionLoading) {
        QStringList keys;
        for (const Section& section : _playlist.sections())
            keys.append(section.key);
        for (const QString& key : keys) {
            co_await _settings.loadSectionPrefs(key);
            if (!ticket.isCurrent())
                co_return;
        }
    }
    _metronome.loadPreferences();
}

// Can be called repeatedly: a running engine is not initialized again, but the global volume is
// set on either path. Only a failed start or a closed holder returns before that.
QCoro::Task<Result<void>> PlaylistProvider::_initPlayer()
{
    if (!_context.backend.isInitialized()) {
        const Epoch::Ticket alive = _lifetime.ticket();
        Result<void> started = co_await _context.backend.init();
        if (!alive.isCurrent())
            co_return fail(QStringLiteral("the player was closed"));
        if (!started)
            co_return started;
    }
    _settings.setGlobalVolume(_settings.globalVolume());
    co_return Result<void>();
}

QCoro::Task<Result<void>> PlaylistProvider::loadNewSession(Score score, QList<Movement> movements, SessionType type,
                                                           SessionLayers layers)
{
    _isSessionLoading = true;
    startDetached(stop(), QStringLiteral("stopping before a saved session"));
    _metronome.stop();
    _metronome.clearClickData();
    if (score.layers.isEmpty() || layers.enabled == false)
        _mixer.disable();
    else if (layers.enabled == true)
        _mixer.enableAtStart();
    _sessionLevels = layers.levels;
    _playlist.loadSession(score, movements);
    _notify();
    if (_playlist.sections().isEmpty()) {
        const QString reason = _playlist.promptVisible() ? QStringLiteral("the playlist holds another score")
                                                         : QStringLiteral("the session has no sections");
        sessionLoadFailed(reason);
        co_return fail(reason);
    }

    const Epoch::Ticket alive = _lifetime.ticket();
    co_await initSessionPlayers(_playlist.sections().first().key, true);
    if (!alive.isCurrent())
        co_return fail(QStringLiteral("the player was closed"));
    _settings.setPerformanceMode(type == SessionType::performance);
    co_return Result<void>();
}

void PlaylistProvider::sessionLoadFailed(const QString& reason)
{
    // Cleared before the error is raised, so that a listener already sees the loading as ended.
    _isSessionLoading = false;
    _status.setError(QStringLiteral("Failed to load session: ") + reason);
}

void PlaylistProvider::cancelLoadingFiles()
{
    _sources.hideLoadingFiles();
    _notify();
}

QCoro::Task<void> PlaylistProvider::playSection(Section section)
{
    _appState = AppState::loading;
    _notify();
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<void> started = co_await _initPlayer();
    if (!alive.isCurrent())
        co_return;
    if (!started) {
        _status.setError(QStringLiteral("Player initialization error: ") + started.error());
        _appState = AppState::idle;
        _notify();
        co_return;
    }
    // The preview releases every source: the playlist has to be started again before it plays.
    _context.session.advance();
    co_await _context.backend.disposeAll();
    if (!alive.isCurrent())
        co_return;
    _sources.forgetPools();
    _metronome.forgetSounds();
    _countIn.forgetSounds();
    _handOver.forget();
    _preparedRung.reset();
    _release.forget();

    const QString address = recordingAddress(section);
    const PlaylistMedia::AudioFile file = co_await _context.media.readAudioFile(section.scoreId, RemoteAddresses::audioFileName(address), address);
    if (!alive.isCurrent())
        co_return;
    _status.dismissMessage();
    Result<quint64> source = fail(QString());
    if (file.available)
        source = co_await _context.backend.loadFile(file.path);
    else
        source = co_await _context.backend.loadUrl(address);
    if (!alive.isCurrent())
        co_return;
    if (!source) {
        _status.setError(QStringLiteral("Error loading audio source: ") + source.error());
        _appState = AppState::idle;
        _notify();
        co_return;
    }
    _transport.startVoice(*source);
    _transport.setPlaying(true);
    _appState = AppState::idle;
    _notify();
}

} // namespace quorvel
