// The tempo in force and the tempo choice: every tempo of a section has its own recording, so a
// choice replaces the section's loaded source, is saved in its section file and, with layers in
// use, brings the stems of that tempo.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

namespace quorvel {

namespace {
// A section without stems has an empty layer tempo list, which counts as none.
bool hasLayerRange(const Section& section)
{
    return section.tempoRangeLayers && !section.tempoRangeLayers->isEmpty();
}

bool rangeHolds(const Section& section, std::optional<int> tempo)
{
    return hasLayerRange(section) && tempo && section.tempoRangeLayers->contains(*tempo);
}
}

void PlaylistProvider::setDefaultTempos()
{
    const Section* section = currentSection();
    if (!section) {
        _state.currentTempo.reset();
        return;
    }
    _state.currentTempo = section->userTempo ? *section->userTempo : section->defaultTempo;
}

void PlaylistProvider::setCurrentPlaylistTempo()
{
    setDefaultTempos();
    // With layers on, the stems decide what is heard, so their tempo is the one in force.
    if (_state.layersEnabled) {
        if (const LayerPlayerPool* layerPool = currentLayerPlayerPool())
            _state.currentTempo = layerPool->tempo;
        else if (const Section* section = currentSection())
            _state.currentTempo = section->defaultTempo;
    }
    getDuration();
    setGuardAndMarker();
}

QCoro::Task<void> PlaylistProvider::setUserTempo(int tempo, QString sectionKey)
{
    const Section* found = playlistSection(sectionKey);
    if (!found)
        co_return;
    // Only the tempos of the section's list have a recording.
    if (!found->tempoRange.contains(tempo)) {
        qCWarning(lcPlaylist).noquote() << "tempo" << tempo << "is not offered by section" << sectionKey;
        co_return;
    }
    const quint64 generation = _sessionGeneration;
    _state.currentTempo = tempo;

    if (!(found->userTempo == tempo && found->defaultTempo == tempo)) {
        _state.appState = AppState::loading;
        _notify();
        const Result<void> patched = co_await patchPool(tempo, sectionKey);
        if (generation != _sessionGeneration)
            co_return;
        if (!patched) {
            // The old recording still plays, so the tempo in force stays the old one.
            setError(QStringLiteral("Error loading audio source: ") + patched.error());
            setCurrentPlaylistTempo();
            setAdjustedMarkerPosition();
            _state.appState = AppState::idle;
            _notify();
            co_return;
        }
        if (Section* section = _playlistSectionMutable(sectionKey)) {
            section->userTempo = tempo;
            if (userTempoIsInLayers(tempo))
                section->userLayerTempo = tempo;
        }
        co_await saveSectionPrefs(sectionKey);
        if (generation != _sessionGeneration)
            co_return;

        const LayerPlayerPool* layerPool = currentLayerPlayerPool();
        if (_state.layersHasBeenEnabled > 0 && layerPool && layerPool->tempo != _state.currentTempo) {
            co_await setSectionLayersPlayerPool(sectionKey, true);
            if (generation != _sessionGeneration)
                co_return;
        }
        layerPool = currentLayerPlayerPool();
        if (_state.layersEnabled && _state.allSectionsTempo) {
            co_await setSectionLayersPlayerPool(sectionKey, true, tempo);
            if (generation != _sessionGeneration)
                co_return;
            for (LayerPlayerPool& pool : _state.globalLayerPlayerPool.pools)
                pool.tempo = tempo;
        } else if (_state.layersEnabled && (!layerPool || layerPool->tempo != tempo)) {
            co_await setSectionLayersPlayerPool(sectionKey, true);
            if (generation != _sessionGeneration)
                co_return;
            if (_state.currentSectionKey) {
                if (LayerPlayerPool* current = _state.globalLayerPlayerPool.pool(*_state.currentSectionKey))
                    current->tempo = tempo;
            }
            if (Section* current = _currentSectionMutable())
                current->userLayerTempo = tempo;
        }
    }
    qCInfo(lcPlaylist).noquote() << "tempoDiff: " << setTempoDiff();
    qCInfo(lcPlaylist).noquote() << "current tempo: " << _state.currentTempo.value_or(0);
    _state.appState = AppState::idle;
    _notify();
}

QCoro::Task<void> PlaylistProvider::setTempoForAllSections(int tempo)
{
    if (currentTempo() == tempo)
        co_return;
    // Started one after another without waiting: the reloads run side by side.
    for (const Section& section : currentMovementSections())
        setUserTempo(tempo, section.key);
    _notify();
}

QCoro::Task<Result<void>> PlaylistProvider::patchPool(int tempo, QString sectionKey)
{
    const Section* found = playlistSection(sectionKey);
    if (!found)
        co_return fail(QStringLiteral("no section ") + sectionKey);
    const int index = int(found->tempoRange.indexOf(tempo));
    if (index < 0 || index >= found->fileList.size())
        co_return fail(QStringLiteral("no recording at tempo ") + QString::number(tempo));
    const QString scoreId = found->scoreId;
    const QString address = found->fileList[index];
    const quint64 generation = _sessionGeneration;

    setMessage(QStringLiteral("Updating audio..."));
    const PlaylistMedia::AudioFile file = co_await _media.readAudioFile(scoreId, getAudioFileNAme(address), address);
    if (generation != _sessionGeneration)
        co_return fail(QStringLiteral("the session was replaced"));
    const bool local = file.hasBytes;
    // Plain statements, not one conditional expression: g++ 12 destroys the result of a
    // co_await inside ?: twice.
    Result<quint64> source = fail(QString());
    if (local)
        source = co_await _backend.loadFile(file.path);
    else
        source = co_await _backend.loadUrl(address);
    if (generation != _sessionGeneration)
        co_return fail(QStringLiteral("the session was replaced"));
    if (!source) {
        setMessage(QStringLiteral("Ready"));
        co_return fail(source.error());
    }

    // The old source goes only once the new one is loaded, so a failed load leaves the section
    // playable. Disposing it ends the voice that plays it: the new tempo is heard from the next
    // start, as positions do not map between tempos.
    auto pool = std::find_if(_state.playerPools.begin(), _state.playerPools.end(),
                             [&](const PlayerPool& p) { return p.sectionKey == sectionKey; });
    if (pool == _state.playerPools.end()) {
        PlayerPool created { found->sectionIndex, sectionKey, 0, 1.0 };
        auto at = std::find_if(_state.playerPools.begin(), _state.playerPools.end(),
                               [&](const PlayerPool& p) { return p.sectionIndex > created.sectionIndex; });
        pool = _state.playerPools.insert(at, created);
    } else if (local && pool->audioSource) {
        _backend.dispose(pool->audioSource);
    }
    pool->audioSource = *source;

    getDuration();
    setAdjustedMarkerPosition();
    setMessage(QStringLiteral("Ready"));
    co_return Result<void>();
}

void PlaylistProvider::tempoForAllSections(bool value)
{
    _state.allSectionsTempo = value;
    _notify();
}

bool PlaylistProvider::areAllTempoRangesEqual() const
{
    const QList<Section> sections = currentMovementSections();
    if (sections.isEmpty())
        return false;
    for (const Section& section : sections) {
        if (section.tempoRange != sections.first().tempoRange)
            return false;
    }
    return true;
}

bool PlaylistProvider::isTempoInAllRanges() const
{
    const QList<Section> sections = currentMovementSections();
    if (sections.isEmpty())
        return false;
    for (const Section& section : sections) {
        if (!rangeHolds(section, section.userTempo))
            return false;
    }
    return true;
}

QList<Section> PlaylistProvider::tempoIsNotInThoseSections() const
{
    QList<Section> outside;
    for (const Section& section : currentMovementSections()) {
        const int tempo = section.userTempo ? *section.userTempo
                                            : section.userLayerTempo.value_or(section.defaultTempo);
        if (hasLayerRange(section) && !section.tempoRangeLayers->contains(tempo))
            outside.append(section);
    }
    return outside;
}

bool PlaylistProvider::userTempoIsInLayers(int tempo) const
{
    const Section* section = currentSection();
    return section && rangeHolds(*section, tempo);
}

Section* PlaylistProvider::_playlistSectionMutable(const QString& sectionKey)
{
    const int position = _playlistPosition(sectionKey);
    return position < 0 ? nullptr : &_state.playlist[position];
}

} // namespace quorvel
