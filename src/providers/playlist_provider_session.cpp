// Starting a playlist session: the engine, the metronome sounds, the section recordings
// fetched through the media cache and loaded as one player pool per section; the reset of all
// players and the score screen's single-section preview.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include "platform/preference_store.h"

#include <algorithm>
#include <vector>

namespace quorvel {

// Runs the whole start in order: reset, clicks, recordings, then the settings that depend on them.
// The arguments are taken by value because the coroutine suspends and the caller's objects may be
// gone when it resumes.
QCoro::Task<void> PlaylistProvider::initSessionPlayers(QString firstSectionKey, bool isSessionLoading)
{
    _state.isSessionLoading = true;
    if (!_state.currentScore || _state.currentScore->layers.isEmpty())
        _state.layersEnabled = false;
    co_await resetPlayers();
    // Read after resetPlayers, which raises the generation itself; a value taken earlier would
    // make this start look outdated to its own check.
    const quint64 generation = _sessionGeneration;
    // resetPlayers has already cleared the beat durations, so clearing the clicks here lets both
    // lists fill together from empty.
    _state.playlistClickData.clear();
    setMessage(QStringLiteral("Starting..."));
    loadClickFiles(_state.playlist);
    co_await setPlayerPool(isSessionLoading);
    if (generation != _sessionGeneration)
        co_return; // a newer start took over
    setGlobalPlaylistLayers();
    // The stems load in the background while the playlist is already usable.
    if (_state.layersEnabled)
        setLayersEnabled(true);
    if (!_state.playerPools.isEmpty() && _state.currentSectionIndex <= _state.playerPools.size() - 1) {
        // The section is chosen before the duration is read, and both come before
        // setAdjustedMarkerPosition, which scales the marker with the section and duration in
        // _state.
        setCurrentSectionByKey(firstSectionKey);
        getDuration();
    }
    setDefaultTempos();
    setAdjustedMarkerPosition();
    getSectionsColorized();
    getOnePedalMode();
    _state.isSessionLoading = false;
    _state.message = QStringLiteral("Ready");
    _notify();
}

// Three stages, with the generation checked after the first two so that an abandoned start does
// not go on loading. _getAudioUrls is called only once the preferences are in, because a saved
// user tempo changes which file a section needs.
QCoro::Task<void> PlaylistProvider::setPlayerPool(bool isSessionLoading)
{
    const quint64 generation = _sessionGeneration;
    co_await _initializePlayerAndPrefs(isSessionLoading);
    if (generation != _sessionGeneration)
        co_return;
    co_await _loadAudioFiles(_getAudioUrls());
    if (generation != _sessionGeneration)
        co_return;
    co_await _createPlayerPool();
}

QCoro::Task<void> PlaylistProvider::resetPlayers()
{
    // Raised before the first suspension, so that a coroutine resuming while the engine disposes
    // its sources already sees that its session is over.
    ++_sessionGeneration;
    if (_backend.isInitialized())
        co_await _backend.disposeAll();
    _state.playerPools.clear();
    _state.globalLayerPlayerPool.resetAll();
    // A tempo change or layer loading still in flight is abandoned by the new generation and
    // will never end its loading state itself.
    _state.appState = AppState::idle;
    _state.isLoadingLayers = false;
    // The handles and sources below refer to engine objects that disposeAll released, so they are
    // zeroed and not reused.
    _state.currentHandle = 0;
    _state.mainPlayerVolume = 1.0;
    _state.currentSectionIndex = 0;
    _state.isPlaying = false;
    _state.adjustedMarkerPosition.reset();
    _cancelTimer(_autoContinueTimer);
    _state.playerPoolsCreated = 0;
    _state.layerFilesLoaded = 0;
    _state.totalLayerFiles = 0;
    _state.currentPlaylistDurations.clear();
    // The metronome sounds went with the other sources.
    _state.clickSource = 0;
    _state.bellSource = 0;
    _notify();
}

QCoro::Task<void> PlaylistProvider::_initializePlayerAndPrefs(bool isSessionLoading)
{
    _state.localAudioFiles.clear();
    _state.playerPoolsCreated = 0;
    _state.filesLoaded = 0;
    _state.isLoadingFiles = true;
    _state.sessionChanged = false;
    _notify();

    const quint64 generation = _sessionGeneration;
    Result<void> started = co_await initPlayer();
    if (!started) {
        // A failed engine start is reported but does not end the method; the section preferences
        // and metronome settings are still read.
        setError(QStringLiteral("Player initialization error: ") + started.error());
    } else {
        const Result<quint64> click = co_await _backend.loadAsset(QString::fromLatin1(kClickAsset));
        const Result<quint64> bell = co_await _backend.loadAsset(QString::fromLatin1(kBellAsset));
        if (generation != _sessionGeneration)
            co_return;
        if (click)
            _state.clickSource = *click;
        if (bell)
            _state.bellSource = *bell;
        if (!click || !bell)
            setError(QStringLiteral("Player initialization error: ") + (click ? bell.error() : click.error()));
    }
    // A saved session brings its own settings; otherwise the section files are read first, so
    // that a saved user tempo chooses the file that is fetched.
    if (!isSessionLoading) {
        // The keys are copied first because each loadSectionPrefs call suspends, and the playlist
        // could be replaced while a loop over it was waiting.
        QStringList keys;
        for (const Section& section : _state.playlist)
            keys.append(section.key);
        for (const QString& key : keys) {
            co_await loadSectionPrefs(key);
            if (generation != _sessionGeneration)
                co_return;
        }
    }
    getMetronomeData();
}

// Can be called repeatedly: a running engine is not started again, but the global volume is
// applied each time.
QCoro::Task<Result<void>> PlaylistProvider::initPlayer()
{
    if (!_backend.isInitialized()) {
        Result<void> started = co_await _backend.init();
        if (!started)
            co_return started;
    }
    setGlobalVolume(_state.globalVolume);
    co_return Result<void>();
}

// Position of the effective tempo in tempoRange, with the user's tempo taking precedence over the
// default. For a range of 80, 90, 100 and a user tempo of 100 it is 2; a tempo that is not in the
// range gives -1.
int PlaylistProvider::getTempoIndex(const Section& section)
{
    const int tempo = section.userTempo ? *section.userTempo : section.defaultTempo;
    return int(section.tempoRange.indexOf(tempo));
}

QString PlaylistProvider::getAudioUrl(const Section& section)
{
    // fileList runs parallel to tempoRange, so the same index selects the recording. The check
    // covers both the -1 of an unlisted tempo and a file list shorter than the range, and returns
    // an empty string.
    const int index = getTempoIndex(section);
    if (index < 0 || index >= section.fileList.size())
        return QString();
    return section.fileList[index];
}

QString PlaylistProvider::getAudioFileNAme(const QString& address)
{
    // Takes what follows the last slash, so "a/b/c.mp3" gives "c.mp3", and an address without a
    // slash is returned whole.
    return address.section(QLatin1Char('/'), -1);
}

QList<AudioUrl> PlaylistProvider::_getAudioUrls() const
{
    QList<AudioUrl> entries;
    for (const Section& section : _state.playlist)
        entries.append(AudioUrl { section.sectionIndex, section.key, getAudioUrl(section) });
    return entries;
}

QCoro::Task<void> PlaylistProvider::_loadAudioFiles(QList<AudioUrl> entries)
{
    setMessage(QStringLiteral("Getting files..."));
    // Every fetch starts at once; then each is waited for in turn.
    std::vector<QCoro::Task<void>> fetches;
    fetches.reserve(entries.size());
    for (const AudioUrl& entry : entries)
        fetches.push_back(_loadFile(entry));
    // Waiting in turn does not slow the fetches, since they are already running; the loop ends
    // when the slowest is done. The tasks stay in the vector until then.
    for (auto& fetch : fetches)
        co_await fetch;
    _state.isLoadingFiles = false;
    _notify();
}

QCoro::Task<void> PlaylistProvider::_loadFile(AudioUrl entry)
{
    // The score id of the first section serves for every file of the playlist.
    const QString scoreId = _state.playlist.isEmpty() ? QString() : _state.playlist.first().scoreId;
    co_await _loadDesktopFile(scoreId, getAudioFileNAme(entry.path), entry);
}

QCoro::Task<void> PlaylistProvider::_loadDesktopFile(QString scoreId, QString fileName, AudioUrl entry)
{
    const quint64 generation = _sessionGeneration;
    const PlaylistMedia::AudioFile file = co_await _media.readAudioFile(scoreId, fileName, entry.path);
    if (generation != _sessionGeneration)
        co_return;
    // The section's index and key travel with the path because entries arrive in the order the
    // reads finish; _createPlayerPool sorts them by that index.
    _state.localAudioFiles.append(AudioUrl { entry.sectionIndex, entry.sectionKey, file.path });
    ++_state.filesLoaded;
    _notify();
}

QCoro::Task<void> PlaylistProvider::_createPlayerPool()
{
    const quint64 generation = _sessionGeneration;
    // The fetches finish in any order; the pools follow the playlist.
    QList<AudioUrl> entries = _state.localAudioFiles;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const AudioUrl& a, const AudioUrl& b) { return a.sectionIndex < b.sectionIndex; });
    _state.localAudioFiles = entries;
    // Loops over the local copy, since localAudioFiles may be cleared by a new start while
    // loadFile is suspended. Sources are loaded one after another, which keeps the pools in
    // playlist order.
    for (const AudioUrl& entry : entries) {
        const Result<quint64> source = co_await _backend.loadFile(entry.path);
        if (generation != _sessionGeneration)
            co_return;
        if (!source) {
            setError(QStringLiteral("Error loading audio source: ") + source.error());
            // One unreadable recording does not stop the rest. Its section simply gets no pool, so
            // a pool's position in the list can differ from its sectionIndex.
            continue;
        }
        _state.playerPools.append(PlayerPool { entry.sectionIndex, entry.sectionKey, *source, 1.0 });
        ++_state.playerPoolsCreated;
        _notify();
    }
}

void PlaylistProvider::getDuration()
{
    if (_state.playerPools.isEmpty())
        return;
    _state.duration = std::chrono::duration_cast<std::chrono::milliseconds>(_backend.length(currentAudioSource()));
    _notify();
}

// Plays one section outside the playlist. The engine is started before anything is released, so if
// that fails the existing pools are left as they were.
QCoro::Task<void> PlaylistProvider::playSection(Section section)
{
    _state.appState = AppState::loading;
    _notify();
    Result<void> started = co_await initPlayer();
    if (!started) {
        setError(QStringLiteral("Player initialization error: ") + started.error());
        _state.appState = AppState::idle;
        _notify();
        co_return;
    }
    // The preview releases every source: the playlist has to be started again before it plays.
    ++_sessionGeneration;
    co_await _backend.disposeAll();
    _state.playerPools.clear();
    _state.playerPoolsCreated = 0;
    _state.clickSource = 0;
    _state.bellSource = 0;

    const QString address = getAudioUrl(section);
    const PlaylistMedia::AudioFile file = co_await _media.readAudioFile(section.scoreId, getAudioFileNAme(address), address);
    dismissMessage();
    // Result needs an initial value here; one of the two branches below always replaces it.
    Result<quint64> source = Error { QString() };
    // A recording available as a local file is loaded from its path; otherwise the engine is given
    // the address itself.
    if (file.hasBytes)
        source = co_await _backend.loadFile(file.path);
    else
        source = co_await _backend.loadUrl(address);
    if (!source) {
        setError(QStringLiteral("Error loading audio source: ") + source.error());
        _state.appState = AppState::idle;
        _notify();
        co_return;
    }
    _state.currentHandle = _backend.play(*source);
    _state.isPlaying = true;
    _notify();
    _state.appState = AppState::idle;
    _notify();
}

} // namespace quorvel
