// Accompaniment layers: the stems of every layered section loaded as one layer pool each, the
// global mixer, and the switch between stems and full mix. Once layers have been switched on,
// the stems start with every play; switching is done with volumes alone, so it is heard at once
// and the stems keep their place in the music.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include <nlohmann/json.hpp>

namespace quorvel {

namespace {
bool isLayered(const Section& section)
{
    // Tests only that a list is present, so an empty list of stems counts as layered too.
    return section.layers.has_value();
}
}

const LayerPlayerPool* PlaylistProvider::currentLayerPlayerPool() const
{
    // Null both without a current section and when that section has no stems loaded.
    return _state.currentSectionKey ? _state.globalLayerPlayerPool.pool(*_state.currentSectionKey) : nullptr;
}

// Works in three stages: refuse a switch-on that cannot be met, load the missing stem pools
// section by section, then set the flag and adjust the volumes. A refused switch-on returns before
// layersEnabled changes, so the sound stays as it was.
QCoro::Task<void> PlaylistProvider::setLayersEnabled(bool value)
{
    // The stems of the section that plays were never started, so the first switch stops it.
    if (_state.layersHasBeenEnabled < 1 && _state.isPlaying)
        stop();
    // A second switch-on while the stems load would load them all again.
    if (value && _state.isLoadingLayers) {
        qCInfo(lcPlaylist) << "layers are loading already";
        co_return;
    }
    // Switching off is always possible; only switching on needs stems at the chosen tempos.
    if (value) {
        if (!tempoIsNotInThoseSections().isEmpty()) {
            setError(QStringLiteral("Some of your tempo preferences are not available in layers"));
            co_return;
        }
        const std::optional<int> tempo = currentTempo();
        if (tempo && currentSection() && !userTempoIsInLayers(*tempo)) {
            setError(QStringLiteral("Current tempo is not available in layers"));
            dismissError();
            co_return;
        }
    }

    // Compared again after each await below. If a session start or player reset came in between,
    // the rest must not write into the newer state.
    const quint64 generation = _sessionGeneration;
    // The total rises with each stem the engine accepts, so once one has loaded, later switches
    // skip this block and only change volumes.
    if (value && _state.totalLayerFiles == 0) {
        // The keys are copied out first because the playlist may be rebuilt during the awaits,
        // which would break a loop running over it directly.
        QStringList keys;
        for (const Section& section : _state.playlist) {
            if (isLayered(section) && !_state.globalLayerPlayerPool.pool(section.key))
                keys.append(section.key);
        }
        for (const QString& key : keys) {
            // The pool may have been added while an earlier section was being awaited, and a
            // second one for the same key would be a duplicate.
            if (_state.globalLayerPlayerPool.pool(key))
                continue;
            // Counts afresh for each section, while the total runs on. Two sections of three stems
            // that all load take this from 1 to 3 twice and the total to 6.
            _state.layerFilesFetched = 0;
            _state.isLoadingLayers = true;
            _state.appState = AppState::loading;
            _notify();
            co_await setSectionLayersPlayerPool(key, false);
            if (generation != _sessionGeneration)
                co_return;
            // A saved tempo without stems: the full mix goes back to the default tempo, which
            // always has stems. The range that decides is the current section's, as the sections
            // of one movement share one.
            const Section* section = playlistSection(key);
            const Section* current = currentSection();
            const Section* rangeOwner = current && current->tempoRangeLayers && !current->tempoRangeLayers->isEmpty() ? current : nullptr;
            // Without a range owner, a saved tempo always leads to the reload. With a saved tempo
            // of 90, a layer range of 80 and 100 and a default of 100, the file of tempo 100 is
            // loaded.
            if (section && section->userTempo
                && !(rangeOwner && rangeOwner->tempoRangeLayers->contains(*section->userTempo))) {
                // The position in tempoRange serves as the position in fileList, so the two lists
                // must run in parallel. A default tempo absent from tempoRange gives -1, which the
                // callee ignores.
                co_await patchPoolIfNotInLayersTempoRange(int(section->tempoRange.indexOf(section->defaultTempo)), key);
                if (generation != _sessionGeneration)
                    co_return;
            }
            co_await setGlobalLayers();
            if (generation != _sessionGeneration)
                co_return;
        }
    }

    _state.layersEnabled = value;
    if (_state.layersHasBeenEnabled == 0)
        _state.layersHasBeenEnabled = 1;
    _state.isLoadingLayers = false;
    qCInfo(lcPlaylist).noquote() << "layerFilesLoaded: " << _state.layerFilesLoaded
                                 << ", totalLayerFiles: " << _state.totalLayerFiles;
    // Reads layersEnabled, so it has to come after the flag is set.
    toggleMainPlayerVolume();
    _state.appState = AppState::idle;
    if (const Section* section = currentSection())
        _state.currentTempo = section->userLayerTempo.value_or(section->defaultTempo);
    _state.message = QStringLiteral("Ready");
    _notify();
}

QCoro::Task<void> PlaylistProvider::setSectionLayersPlayerPool(QString sectionKey, bool replace, std::optional<int> tempo)
{
    const quint64 generation = _sessionGeneration;
    // Stems can be requested before the engine runs, so it is started here on demand. A failed
    // start ends the load with an error and leaves the pools untouched.
    if (!_backend.isInitialized()) {
        const Result<void> started = co_await _backend.init();
        if (!started) {
            setError(QStringLiteral("Player initialization error: ") + started.error());
            co_return;
        }
    }
    const Section* found = playlistSection(sectionKey);
    if (!found)
        co_return;
    // Copied because the playlist may change during the await below, which would leave the pointer
    // dangling.
    const Section section = *found;
    if (replace)
        _disposeExistingPool(sectionKey);
    QList<LayerPlayer> players = co_await _loadLayerPlayers(section, _createSectionLayers(section));
    if (generation != _sessionGeneration)
        co_return;
    // Stems that failed to load are simply absent from the players, so the pool may hold fewer
    // than the section lists, or none.
    _addOrUpdatePlayerPool(section, std::move(players), replace, tempo);
}

// Pairs each layer name of the section with its address. The list is empty for a section without
// layers and when no score is set, as the address is built from the score.
QList<SectionLayer> PlaylistProvider::_createSectionLayers(const Section& section) const
{
    QList<SectionLayer> layers;
    if (!section.layers || !_state.currentScore)
        return layers;
    for (const QString& letter : *section.layers)
        layers.append(SectionLayer { letter, _media.audioLayerUrl(*_state.currentScore, section, letter) });
    return layers;
}

QCoro::Task<QList<LayerPlayer>> PlaylistProvider::_loadLayerPlayers(Section section, QList<SectionLayer> layers)
{
    setMessage(QStringLiteral("Loading files..."));
    // The helpers append through a pointer to this local list. That holds because each one is
    // awaited before the next starts, which also keeps the stems in the section's order.
    QList<LayerPlayer> players;
    for (const SectionLayer& layer : layers)
        co_await _loadAndAddLayerPlayer(section, layer, &players);
    setMessage(QStringLiteral("Ready"));
    co_return players;
}

QCoro::Task<void> PlaylistProvider::_loadAndAddLayerPlayer(Section section, SectionLayer layer, QList<LayerPlayer>* players)
{
    const quint64 generation = _sessionGeneration;
    const QString fileName = getAudioFileNAme(layer.url);
    qCInfo(lcPlaylist).noquote() << "audioFileName: " << fileName << ", audioUrl: " << layer.url;
    const QString scoreId = _state.currentScore ? _state.currentScore->id : section.scoreId;
    const PlaylistMedia::AudioFile file = co_await _media.readAudioFile(scoreId, fileName, layer.url);
    if (generation != _sessionGeneration)
        co_return;
    // A stem that neither the cache nor the download provides leaves its layer silent.
    if (!file.hasBytes)
        co_return;
    // Counts files that are available, whereas layerFilesLoaded rises only once the engine has
    // accepted the stem. The two differ when a file cannot be decoded or loaded.
    ++_state.layerFilesFetched;
    _notify();
    co_await _addLayerPlayer(section, file.path, fileName, layer.layerName, players);
}

QCoro::Task<void> PlaylistProvider::_addLayerPlayer(Section section, QString path, QString fileName, QString layerName,
                                                    QList<LayerPlayer>* players)
{
    const quint64 generation = _sessionGeneration;
    const Result<quint64> source = co_await _backend.loadFile(path);
    if (generation != _sessionGeneration)
        co_return;
    // A stem the engine rejects is logged and left out, and the loop in _loadLayerPlayers() goes
    // on with the others.
    if (!source) {
        qCWarning(lcPlaylist).noquote() << "layer" << fileName << "not loaded:" << source.error();
        co_return;
    }
    LayerPlayer player;
    player.sectionIndex = section.sectionIndex;
    player.sectionKey = section.key;
    player.audioSource = *source;
    // Only a starting value: playLayers() replaces it with the mixer level before the stem sounds.
    player.volume = 1.0;
    player.layerName = layerName;
    players->append(player);
    ++_state.layerFilesLoaded;
    ++_state.totalLayerFiles;
    _notify();
}

void PlaylistProvider::_addOrUpdatePlayerPool(const Section& section, QList<LayerPlayer> players, bool replace,
                                              std::optional<int> tempo)
{
    // The tempo passed in wins, then the section's saved layer tempo, then its default. With
    // nothing passed, a saved 80 and a default of 100, the pool is marked 80.
    LayerPlayerPool pool { section.key, tempo.value_or(section.userLayerTempo.value_or(section.defaultTempo)), std::move(players) };
    QList<LayerPlayerPool>& pools = _state.globalLayerPlayerPool.pools;
    if (replace) {
        // Overwriting in place keeps one pool per section. When there is nothing to replace, the
        // new pool is appended like a first load.
        if (LayerPlayerPool* existing = _state.globalLayerPlayerPool.pool(section.key)) {
            *existing = std::move(pool);
            _notify();
            return;
        }
    }
    // No check for an existing pool is made on this path without replace, so the caller has to
    // rule out a duplicate, as setLayersEnabled() does.
    pools.append(std::move(pool));
    _notify();
}

// Releases only the engine's sources and leaves the pool entry in the list.
// _addOrUpdatePlayerPool() overwrites that entry afterwards.
void PlaylistProvider::_disposeExistingPool(const QString& sectionKey)
{
    const LayerPlayerPool* pool = _state.globalLayerPlayerPool.pool(sectionKey);
    if (!pool)
        return;
    for (const LayerPlayer& player : pool->players)
        _backend.dispose(player.audioSource);
}

// Loads the file at the given position of the section's file list and makes it the full-mix source
// of that section. A position outside the list, -1 included, changes nothing.
QCoro::Task<void> PlaylistProvider::patchPoolIfNotInLayersTempoRange(int position, QString sectionKey)
{
    const Section* section = playlistSection(sectionKey);
    if (!section || position < 0 || position >= section->fileList.size())
        co_return;
    const quint64 generation = _sessionGeneration;
    // Taken as a copy before the first await, after which the section pointer may no longer be
    // valid.
    const QString address = section->fileList[position];
    const QString fileName = getAudioFileNAme(address);
    qCInfo(lcPlaylist).noquote() << "patchPoolIfNotInLayersTempoRange, audioFileName: " << fileName;
    const Section* current = currentSection();
    const QString scoreId = current ? current->scoreId : section->scoreId;
    const PlaylistMedia::AudioFile file = co_await _media.readAudioFile(scoreId, fileName, address);
    if (generation != _sessionGeneration)
        co_return;
    // Starts as a failure only to have a value; one of the two branches below always overwrites
    // it.
    Result<quint64> source = fail(QString());
    // A file on disk is loaded by its path; otherwise the engine is given the address itself.
    if (file.hasBytes)
        source = co_await _backend.loadFile(file.path);
    else
        source = co_await _backend.loadUrl(address);
    if (generation != _sessionGeneration)
        co_return;
    if (!source) {
        setError(QStringLiteral("Error loading audio source: ") + source.error());
        co_return;
    }
    // Only the source is exchanged, so the rest of the pool entry keeps its values.
    for (PlayerPool& pool : _state.playerPools) {
        if (pool.sectionKey == sectionKey)
            pool.audioSource = *source;
    }
    _notify();
}

// The mixer is one set of levels for the whole playlist, so the first non-empty set found in
// playlist order replaces it and the search ends. When no section file has levels, the mixer stays
// as it is.
QCoro::Task<void> PlaylistProvider::setGlobalLayers()
{
    if (!_state.currentScore)
        co_return;
    const quint64 generation = _sessionGeneration;
    const QString scoreId = _state.currentScore->id;
    QStringList keys;
    for (const Section& section : _state.playlist) {
        if (isLayered(section))
            keys.append(section.key);
    }
    for (const QString& key : keys) {
        const std::optional<SectionPrefs> prefs = co_await _media.readSectionPrefs(scoreId, key);
        if (generation != _sessionGeneration)
            co_return;
        if (prefs && prefs->layers && !prefs->layers->isEmpty()) {
            _state.globalLayerPlayerPool.layers = *prefs->layers;
            _notify();
            co_return;
        }
    }
}

void PlaylistProvider::setGlobalPlaylistLayers()
{
    if (!_state.currentScore)
        return;
    // Gives each layer of the score full volume. The entries are added to what the mixer already
    // holds, so a second call without emptying it would list each name twice.
    for (const QString& letter : _state.currentScore->layers)
        _state.globalLayerPlayerPool.layers.append(Layer { letter, 1.0 });
}

void PlaylistProvider::playLayers(std::optional<qint64> frame)
{
    qCInfo(lcPlaylist).noquote() << "play layers, ";
    if (!_state.currentSectionKey)
        return;
    LayerPlayerPool* pool = _state.globalLayerPlayerPool.pool(*_state.currentSectionKey);
    if (!pool)
        return;
    // Each voice starts at the level it is to have: a stem that is off never sounds, not even
    // for the first block.
    const qint64 startFrame = frame.value_or(_backend.currentFrame());
    for (LayerPlayer& player : pool->players) {
        // The mixer level is remembered even while layers are off. A level of 0.6 is stored as
        // 0.6, but the voice starts at 0.0. A stem the mixer does not know gets full volume.
        player.volume = _state.globalLayerPlayerPool.layerVolume(player.layerName).value_or(1.0);
        player.handle = _backend.playAtFrame(player.audioSource, startFrame, _state.layersEnabled ? player.volume : 0.0);
    }
}

// Finds the stems through the current section key, so it has to run before that key moves on to
// another section.
void PlaylistProvider::stopLayers()
{
    const LayerPlayerPool* pool = currentLayerPlayerPool();
    if (!pool)
        return;
    for (const quint64 handle : pool->activeLayerHandles()) {
        qCInfo(lcPlaylist).noquote() << "stop layers: " << handle;
        _backend.stop(handle);
    }
}

void PlaylistProvider::toggleMainPlayerVolume()
{
    // The full mix and the stems exclude each other: the mix is silent while layers are on and at
    // full volume otherwise. When nothing plays, only this value changes and no voice is touched.
    _state.mainPlayerVolume = _state.layersEnabled ? 0.0 : 1.0;
    _notify();
    if (_state.isPlaying)
        toggleActiveLayers();
}

// Brings the running voices in line with the switch without stopping them. The full mix takes
// mainPlayerVolume, so toggleMainPlayerVolume() sets that first.
void PlaylistProvider::toggleActiveLayers()
{
    if (_state.currentHandle)
        _backend.setVolume(_state.currentHandle, _state.mainPlayerVolume);
    if (!_state.currentSectionKey)
        return;
    LayerPlayerPool* pool = _state.globalLayerPlayerPool.pool(*_state.currentSectionKey);
    if (!pool)
        return;
    if (_state.layersEnabled) {
        const QList<Layer> mixer = _state.globalLayerPlayerPool.layers;
        for (const Layer& layer : mixer)
            _setIndividualLayerVolume(*pool, layer.layerName, layer.volume);
    } else {
        // Only the voices are silenced. The levels in the mixer and the players are kept, so
        // switching on again brings them back.
        for (const quint64 handle : pool->activeLayerHandles())
            _backend.setVolume(handle, 0.0);
    }
}

void PlaylistProvider::_setIndividualLayerVolume(LayerPlayerPool& pool, const QString& layerName, double volume)
{
    for (LayerPlayer& player : pool.players) {
        if (player.layerName != layerName)
            continue;
        // Stored even for a stem without a voice; a handle of zero means there is nothing in the
        // engine to adjust.
        player.volume = volume;
        if (player.handle)
            _backend.setVolume(player.handle, volume);
    }
}

void PlaylistProvider::setGlobalLayerVolume(const QString& layerName, double volume)
{
    // The mixer is updated whether or not anything plays. Stems of other sections need no update
    // here, as playLayers() reads their level from the mixer when they start.
    _state.globalLayerPlayerPool.setGlobalLayerVolume(layerName, volume);
    if (_state.isPlaying && _state.currentSectionKey) {
        if (LayerPlayerPool* pool = _state.globalLayerPlayerPool.pool(*_state.currentSectionKey))
            _setIndividualLayerVolume(*pool, layerName, volume);
    }
    _notify();
}

QCoro::Task<void> PlaylistProvider::resetMixer()
{
    // Resets the mixer for the whole playlist; below, only the current section's stems are
    // touched, since the others take their level from the mixer at their next start.
    for (Layer& layer : _state.globalLayerPlayerPool.layers)
        layer.volume = 1.0;
    if (_state.currentSectionKey) {
        if (LayerPlayerPool* pool = _state.globalLayerPlayerPool.pool(*_state.currentSectionKey)) {
            for (LayerPlayer& player : pool->players)
                player.volume = 1.0;
            for (const quint64 handle : pool->activeLayerHandles())
                _backend.setVolume(handle, 1.0);
        }
    }
    // Comes after the resets so that settings built from the state are built from the new levels.
    updateLayersPrefs();
    _notify();
    co_return;
}

void PlaylistProvider::updateLayersPrefs()
{
    const Section* section = currentSection();
    // Only the current section's settings are written. Without a current section nothing is saved,
    // but listeners are still notified.
    if (section) {
        const SectionPrefs prefs = constructSectionPrefs(*section);
        qCInfo(lcPlaylist).noquote() << "updateLayersPrefs: " << QString::fromStdString(prefs.toJson().dump());
        _media.updateSectionPrefs(section->scoreId, section->key, prefs);
    }
    _notify();
}

} // namespace quorvel
