/*
 * Keeps a set of stem players for each layered section and plays them alongside the full mix, with
 * volume alone deciding which of the two is heard. Stems are loaded one after another, either
 * straight into a pool by loadSectionPool or by loadStemsAt, whose result takeOverPool puts in
 * place later. The levels belong to the whole score and are copied to the players when they start
 * or when a level changes. finishSwitch only records the switch; applyMainPlayerVolume has to
 * follow it for a playing section to change over.
 */
#include "providers/playlist/stem_mixer.h"

#include "providers/playlist/playlist_log.h"

#include "services/remote_addresses.h"
#include "providers/playlist/section_sources.h"

namespace quorvel {

namespace {
bool isLayered(const Section& section)
{
    // A section with an empty list of layers still counts as layered; only a missing list does
    // not.
    return section.layers.has_value();
}
}

StemMixer::StemMixer(PlaybackContext& context, StatusLine& status, const Playlist& playlist, const Transport& transport,
                     SourceRelease& release)
    : _context(context)
    , _status(status)
    , _playlist(playlist)
    , _transport(transport)
    , _release(release)
{
}

const LayerPlayerPool* StemMixer::currentLayerPlayerPool() const
{
    const std::optional<QString>& key = _playlist.current().sectionKey;
    return key ? _global.pool(*key) : nullptr;
}

LayerPlayerPool* StemMixer::_currentPool()
{
    const std::optional<QString>& key = _playlist.current().sectionKey;
    return key ? _global.pool(*key) : nullptr;
}

void StemMixer::addScoreLayers()
{
    if (!_playlist.currentScore())
        return;
    // Appends without looking for letters already present, so a second call for the same score
    // would list each of them twice.
    for (const QString& letter : _playlist.currentScore()->layers)
        _global.layers.append(Layer { letter, 1.0 });
}

void StemMixer::takeLevels(const QList<Layer>& levels)
{
    // Levels are matched by name: a given level for an unknown layer is dropped, and a layer that
    // isn't given keeps its level.
    for (Layer& layer : _global.layers) {
        for (const Layer& given : levels) {
            if (given.layerName == layer.layerName)
                layer.volume = given.volume;
        }
    }
    // From here on restoreLevels does nothing, so the section files can't overwrite these levels;
    // reset lifts this.
    _levelsTaken = true;
    _context.notify();
}

QCoro::Task<void> StemMixer::restoreLevels()
{
    if (!_playlist.currentScore() || _levelsTaken)
        co_return;
    const Epoch::Ticket ticket = _context.session.ticket();
    const QString scoreId = _playlist.currentScore()->id;
    // The keys are gathered before the first read, because the playlist may change while the reads
    // are awaited.
    QStringList keys;
    for (const Section& section : _playlist.sections()) {
        if (isLayered(section))
            keys.append(section.key);
    }
    for (const QString& key : keys) {
        const std::optional<SectionPrefs> prefs = co_await _context.media.readSectionPrefs(scoreId, key);
        if (!ticket.isCurrent())
            co_return;
        // The first layered section whose file holds levels decides for the whole score, and later
        // files aren't read. Its list replaces the present one as a whole, where takeLevels merges
        // by name.
        if (prefs && prefs->layers && !prefs->layers->isEmpty()) {
            _global.layers = *prefs->layers;
            _context.notify();
            co_return;
        }
    }
}

QCoro::Task<void> StemMixer::loadSectionPool(QString sectionKey, bool replace, std::optional<int> tempo)
{
    const Epoch::Ticket ticket = _context.session.ticket();
    if (!_context.backend.isInitialized()) {
        const Result<void> started = co_await _context.backend.init();
        if (!started) {
            _status.setError(QStringLiteral("Player initialization error: ") + started.error());
            co_return;
        }
    }
    // Looked up only after the engine's start has been awaited, then copied, so no pointer into
    // the playlist is held across a suspension.
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return;
    const Section section = *found;
    if (replace)
        _disposePool(sectionKey);
    QList<LayerPlayer> players = co_await _loadLayerPlayers(section, _createSectionLayers(section));
    if (!ticket.isCurrent())
        co_return;
    _addOrUpdatePool(section, std::move(players), replace, tempo);
}

QCoro::Task<QList<LayerPlayer>> StemMixer::loadStemsAt(QString sectionKey, int tempo)
{
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return QList<LayerPlayer>();
    // The stems' addresses follow the section's layer tempo.
    Section section = *found;
    // Only the local copy gets the tempo; the playlist's section keeps its own until the caller
    // changes it.
    section.userLayerTempo = tempo;
    const QList<SectionLayer> layers = _createSectionLayers(section);
    QList<LayerPlayer> players;
    for (const SectionLayer& layer : layers)
        co_await _loadAndAddLayerPlayer(section, layer, &players);
    // These players belong to no pool yet, so the caller has to hand them to takeOverPool or
    // dispose their sources. The list can be shorter than the section's layers, as a stem that
    // fails to load is left out.
    co_return players;
}

void StemMixer::takeOverPool(const QString& sectionKey, QList<LayerPlayer> players, int tempo,
                             std::optional<std::chrono::milliseconds> fadeMs)
{
    LayerPlayerPool* pool = _global.pool(sectionKey);
    if (!pool) {
        _global.pools.append(LayerPlayerPool { sectionKey, tempo, std::move(players) });
        _context.notify();
        return;
    }
    // The old sources are handed over before the list is replaced, since the list holds the only
    // record here of their ids and voices. In a crossfade the fade's length sets the moment of
    // disposal; otherwise each source waits for its own voice to play out.
    for (const LayerPlayer& old : std::as_const(pool->players)) {
        if (fadeMs)
            _release.releaseAfter(old.audioSource, *fadeMs);
        else
            _release.release(old.audioSource, { old.handle });
    }
    pool->players = std::move(players);
    pool->tempo = tempo;
    _context.notify();
}

double StemMixer::stemLevel(const QString& layerName) const
{
    // A layer without a stored level counts as 1.0, while switched-off stems give 0.0 whatever
    // their level.
    return _layersEnabled ? _global.layerVolume(layerName).value_or(1.0) : 0.0;
}

QList<SectionLayer> StemMixer::_createSectionLayers(const Section& section) const
{
    QList<SectionLayer> layers;
    if (!section.layers || !_playlist.currentScore())
        return layers;
    for (const QString& letter : *section.layers)
        layers.append(SectionLayer { letter, _context.media.audioLayerUrl(*_playlist.currentScore(), section, letter) });
    return layers;
}

QCoro::Task<QList<LayerPlayer>> StemMixer::_loadLayerPlayers(Section section, QList<SectionLayer> layers)
{
    _status.setMessage(QStringLiteral("Loading files..."));
    QList<LayerPlayer> players;
    // The list is passed by pointer into each load; it outlives them because every load is awaited
    // before the next begins.
    for (const SectionLayer& layer : layers)
        co_await _loadAndAddLayerPlayer(section, layer, &players);
    _status.setMessage(QStringLiteral("Ready"));
    co_return players;
}

QCoro::Task<void> StemMixer::_loadAndAddLayerPlayer(Section section, SectionLayer layer, QList<LayerPlayer>* players)
{
    const Epoch::Ticket ticket = _context.session.ticket();
    const QString fileName = RemoteAddresses::audioFileName(layer.url);
    qCInfo(lcPlaylist).noquote() << "audioFileName: " << fileName << ", audioUrl: " << layer.url;
    const QString scoreId = _playlist.currentScore() ? _playlist.currentScore()->id : section.scoreId;
    const PlaylistMedia::AudioFile file = co_await _context.media.readAudioFile(scoreId, fileName, layer.url);
    // Also keeps the load from reaching the engine, so an abandoned session adds no further
    // sources.
    if (!ticket.isCurrent())
        co_return;
    // A stem that neither the cache nor the download provides leaves its layer silent.
    if (!file.available)
        co_return;
    co_await _addLayerPlayer(section, file.path, fileName, layer.layerName, players);
}

QCoro::Task<void> StemMixer::_addLayerPlayer(Section section, QString path, QString fileName, QString layerName,
                                             QList<LayerPlayer>* players)
{
    const Epoch::Ticket ticket = _context.session.ticket();
    const Result<quint64> source = co_await _context.backend.loadFile(path);
    if (!ticket.isCurrent())
        co_return;
    // A stem the engine can't load is only logged, and the section's other stems still load.
    if (!source) {
        qCWarning(lcPlaylist).noquote() << "layer" << fileName << "not loaded:" << source.error();
        co_return;
    }
    LayerPlayer player;
    player.sectionIndex = section.sectionIndex;
    player.sectionKey = section.key;
    player.audioSource = *source;
    player.volume = 1.0;
    player.layerName = layerName;
    players->append(player);
    ++_layerFilesLoaded;
    ++_totalLayerFiles;
    _context.notify();
}

void StemMixer::_addOrUpdatePool(const Section& section, QList<LayerPlayer> players, bool replace, std::optional<int> tempo)
{
    // The given tempo comes first, then the section's own layer tempo, then its default: with none
    // given, a layer tempo of 80 and a default of 100, the pool is marked 80.
    LayerPlayerPool pool { section.key, tempo.value_or(section.userLayerTempo.value_or(section.defaultTempo)), std::move(players) };
    if (replace) {
        // When there is nothing to replace, the pool is appended below like a new one.
        if (LayerPlayerPool* existing = _global.pool(section.key)) {
            *existing = std::move(pool);
            _context.notify();
            return;
        }
    }
    _global.pools.append(std::move(pool));
    _context.notify();
}

void StemMixer::_disposePool(const QString& sectionKey)
{
    const LayerPlayerPool* pool = _global.pool(sectionKey);
    if (!pool)
        return;
    // A stem may still sound as the tail of the section, left for the next one.
    for (const LayerPlayer& player : pool->players)
        _release.release(player.audioSource, { player.handle });
}

void StemMixer::beginLoading()
{
    // Ended by finishSwitch or reset; the caller notifies.
    _isLoadingLayers = true;
}

void StemMixer::finishSwitch(bool enabled)
{
    _layersEnabled = enabled;
    _layersHaveBeenEnabled = true;
    _isLoadingLayers = false;
    qCInfo(lcPlaylist).noquote() << "layerFilesLoaded: " << _layerFilesLoaded << ", totalLayerFiles: " << _totalLayerFiles;
}

void StemMixer::reset()
{
    // The on-off switch isn't touched, so it carries over into the next session. Nor are any
    // engine sources disposed here.
    _global.resetAll();
    _levelsTaken = false;
    // A layer loading still in flight is abandoned by the new session and will never end its
    // loading state itself.
    _isLoadingLayers = false;
    _mainPlayerVolume = 1.0;
    _layerFilesLoaded = 0;
    _totalLayerFiles = 0;
}

void StemMixer::setPoolTempo(const QString& sectionKey, int tempo)
{
    // Changes only the tempo noted for the pool; the stems loaded in it stay as they are.
    if (LayerPlayerPool* pool = _global.pool(sectionKey))
        pool->tempo = tempo;
}

void StemMixer::setAllPoolTempos(int tempo)
{
    for (LayerPlayerPool& pool : _global.pools)
        pool.tempo = tempo;
}

void StemMixer::startStems(qint64 frame)
{
    qCInfo(lcPlaylist).noquote() << "play layers, ";
    LayerPlayerPool* pool = _currentPool();
    if (!pool)
        return;
    // Each voice starts at the level it is to have: a stem that is off never sounds, not even
    // for the first block.
    for (LayerPlayer& player : pool->players) {
        // The player keeps its real level even while the stems are off; only the voice starts at
        // zero.
        player.volume = _global.layerVolume(player.layerName).value_or(1.0);
        // All stems get the same start frame, which keeps them in step with each other. Silent
        // ones run along too, so switching them on later is a change of volume and needs no new
        // start.
        player.handle = _context.backend.playAtFrame(player.audioSource, frame, _layersEnabled ? player.volume : 0.0);
    }
}

void StemMixer::stopStems()
{
    const LayerPlayerPool* pool = currentLayerPlayerPool();
    if (!pool)
        return;
    // Only the current section's stems are stopped; those of a section already left play on as its
    // tail.
    for (const quint64 handle : pool->activeLayerHandles()) {
        qCInfo(lcPlaylist).noquote() << "stop layers: " << handle;
        _context.backend.stop(handle);
    }
}

void StemMixer::seekStems(std::chrono::milliseconds position)
{
    if (const LayerPlayerPool* pool = currentLayerPlayerPool()) {
        // Every stem goes to the same position, as moving just some would put them out of step.
        for (const quint64 handle : pool->activeLayerHandles())
            _context.backend.seek(handle, position);
    }
}

void StemMixer::applyMainPlayerVolume()
{
    // The full mix and the stems exclude each other: with stems on the main voice goes to 0.0,
    // with stems off back to 1.0. When nothing plays, the value is only kept for later.
    _mainPlayerVolume = _layersEnabled ? 0.0 : 1.0;
    _context.notify();
    if (_transport.isPlaying())
        applyLevels();
}

void StemMixer::applyLevels()
{
    // A zero handle means no main voice to set; the stems are still dealt with below.
    if (_transport.currentHandle())
        _context.backend.setVolume(_transport.currentHandle(), _mainPlayerVolume);
    LayerPlayerPool* pool = _currentPool();
    if (!pool)
        return;
    if (_layersEnabled) {
        const QList<Layer> levels = _global.layers;
        for (const Layer& layer : levels)
            _setLayerVolume(*pool, layer.layerName, layer.volume);
    } else {
        // The voices are silenced but not stopped, and the players' stored levels stay, so the
        // stems can come back in time with the music.
        for (const quint64 handle : pool->activeLayerHandles())
            _context.backend.setVolume(handle, 0.0);
    }
}

void StemMixer::_setLayerVolume(LayerPlayerPool& pool, const QString& layerName, double volume)
{
    for (LayerPlayer& player : pool.players) {
        if (player.layerName != layerName)
            continue;
        // Stored even for a player that has no voice yet.
        player.volume = volume;
        if (player.handle)
            _context.backend.setVolume(player.handle, volume);
    }
}

void StemMixer::setGlobalLayerVolume(const QString& layerName, double volume)
{
    // The score-wide level is stored whether or not anything plays, and startStems reads it at the
    // next start.
    _global.setGlobalLayerVolume(layerName, volume);
    if (_transport.isPlaying()) {
        if (LayerPlayerPool* pool = _currentPool())
            _setLayerVolume(*pool, layerName, volume);
    }
    _context.notify();
}

void StemMixer::resetLevels()
{
    for (Layer& layer : _global.layers)
        layer.volume = 1.0;
    // Only the current section's players are set here; those of other sections get their level
    // from the list above when startStems runs for them.
    if (LayerPlayerPool* pool = _currentPool()) {
        for (LayerPlayer& player : pool->players)
            player.volume = 1.0;
        for (const quint64 handle : pool->activeLayerHandles())
            _context.backend.setVolume(handle, 1.0);
    }
}

} // namespace quorvel
