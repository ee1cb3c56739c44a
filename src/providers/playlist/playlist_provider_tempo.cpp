// The tempo choice and the layer switch, which both reload audio: a tempo has its own recording
// and its own stems, and switching layers on loads the stems of every layered section (and the
// full mix at the default tempo where a chosen tempo has no stems).
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "services/remote_addresses.h"

#include "platform/detached_task.h"

namespace quorvel {

QCoro::Task<void> PlaylistProvider::setUserTempo(int tempo, QString sectionKey)
{
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return;
    // Only the tempos of the section's list have a recording.
    if (!found->tempoRange.contains(tempo)) {
        qCWarning(lcPlaylist).noquote() << "tempo" << tempo << "is not offered by section" << sectionKey;
        co_return;
    }
    // While the stems are heard, a tempo without stems would leave the section silent.
    if (_mixer.layersEnabled() && !(found->tempoRangeLayers && found->tempoRangeLayers->contains(tempo))) {
        QStringList offered;
        for (int layered : found->tempoRangeLayers.value_or(QList<int>()))
            offered << QString::number(layered);
        _tellPerformer(QStringLiteral("Tempo %1 has no layers; with layers on: %2").arg(tempo).arg(offered.join(QStringLiteral(", "))));
        _status.dismissMessage();
        co_return;
    }
    const bool current = _playlist.current().sectionKey == sectionKey;
    if (current && _countIn.isCountingIn()) {
        // Nothing of the section has sounded yet: it is counted in again at the new tempo.
        co_await stop();
        const Epoch::Ticket ticket = _context.session.ticket();
        co_await _changeTempo(tempo, sectionKey);
        if (ticket.isCurrent() && !_transport.isPlaying())
            co_await startOrContinue();
    } else if (_transport.isPlaying() && current) {
        co_await _changeTempoWhilePlaying(tempo, sectionKey);
    } else {
        co_await _changeTempo(tempo, sectionKey);
    }
}

QCoro::Task<void> PlaylistProvider::_changeTempo(int tempo, QString sectionKey)
{
    const Section* found = _playlist.section(sectionKey);
    if (!found)
        co_return;
    const Epoch::Ticket ticket = _context.session.ticket();
    // The tempo in force is the current section's: another section's change (one tempo for all
    // sections) must not move it while the current section plays at its own.
    const bool inForce = _playlist.current().sectionKey == sectionKey || !_transport.isPlaying();
    const int fromTempo = found->userTempo.value_or(found->defaultTempo);
    if (inForce)
        _tempo.setCurrentTempo(tempo);

    if (!(found->userTempo == tempo && found->defaultTempo == tempo)) {
        _appState = AppState::loading;
        _notify();
        const Result<void> patched = co_await _sources.replaceRecording(tempo, sectionKey);
        if (!ticket.isCurrent())
            co_return;
        if (!patched) {
            // The old recording still plays, so the tempo in force stays the old one.
            _status.setError(QStringLiteral("Error loading audio source: ") + patched.error());
            _setCurrentPlaylistTempo();
            _transport.refreshMarker();
            _appState = AppState::idle;
            _notify();
            co_return;
        }
        if (Section* section = _playlist.section(sectionKey)) {
            section->userTempo = tempo;
            // The section's own stems decide, not the current section's: with one tempo for all
            // sections the changed section need not be the current one.
            if (section->tempoRangeLayers && section->tempoRangeLayers->contains(tempo))
                section->userLayerTempo = tempo;
        }
        co_await _settings.saveSectionPrefs(sectionKey);
        if (!ticket.isCurrent())
            co_return;

        const LayerPlayerPool* layerPool = _mixer.currentLayerPlayerPool();
        if (_mixer.layersHaveBeenEnabled() && layerPool && layerPool->tempo != _tempo.currentTempo()) {
            co_await _mixer.loadSectionPool(sectionKey, true);
            if (!ticket.isCurrent())
                co_return;
        }
        layerPool = _mixer.currentLayerPlayerPool();
        if (_mixer.layersEnabled() && _tempo.allSectionsTempo()) {
            co_await _mixer.loadSectionPool(sectionKey, true, tempo);
            if (!ticket.isCurrent())
                co_return;
            _mixer.setAllPoolTempos(tempo);
        } else if (_mixer.layersEnabled() && (!layerPool || layerPool->tempo != tempo)) {
            co_await _mixer.loadSectionPool(sectionKey, true);
            if (!ticket.isCurrent())
                co_return;
            if (const std::optional<QString>& currentKey = _playlist.current().sectionKey; currentKey && inForce)
                _mixer.setPoolTempo(*currentKey, tempo);
            if (Section* current = _playlist.currentSection(); current && inForce)
                current->userLayerTempo = tempo;
        }
        _tempoTookEffect(sectionKey, fromTempo, tempo, _context.backend.currentFrame(), -1);
    }
    qCInfo(lcPlaylist).noquote() << "tempoDiff: " << _tempo.tempoFactor();
    qCInfo(lcPlaylist).noquote() << "current tempo: " << _tempo.currentTempo().value_or(0);
    _appState = AppState::idle;
    _notify();
}

QCoro::Task<void> PlaylistProvider::setTempoForAllSections(int tempo)
{
    // The tempo the current section is changing to counts as its tempo.
    if (_requestedTempo.value_or(_tempo.currentTempo().value_or(0)) == tempo)
        co_return;
    // Started one after another without waiting: the reloads run side by side.
    for (const Section& section : _playlist.currentMovementSections())
        startDetached(setUserTempo(tempo, section.key), QStringLiteral("choosing tempo for ") + section.key);
    _notify();
}

QCoro::Task<void> PlaylistProvider::setLayersEnabled(bool value)
{
    // The stems of the section that plays were never started, so the first switch stops it.
    if (!_mixer.layersHaveBeenEnabled() && _transport.isPlaying())
        startDetached(stop(), QStringLiteral("stopping for the first layer switch"));
    // A second switch-on while the stems load would load them all again.
    if (value && _mixer.isLoadingLayers()) {
        qCInfo(lcPlaylist) << "layers are loading already";
        co_return;
    }
    // Switching off is always possible; only switching on needs stems at the chosen tempos.
    if (value) {
        if (!_tempo.tempoIsNotInThoseSections().isEmpty()) {
            _status.setError(QStringLiteral("Some of your tempo preferences are not available in layers"));
            co_return;
        }
        const std::optional<int> tempo = _tempo.currentTempo();
        if (tempo && _playlist.currentSection() && !_tempo.userTempoIsInLayers(*tempo)) {
            _status.setError(QStringLiteral("Current tempo is not available in layers"));
            _status.dismissError();
            co_return;
        }
    }

    const Epoch::Ticket ticket = _context.session.ticket();
    if (value && _mixer.totalLayerFiles() == 0) {
        QStringList keys;
        for (const Section& section : _playlist.sections()) {
            if (section.layers.has_value() && !_mixer.pool(section.key))
                keys.append(section.key);
        }
        for (const QString& key : keys) {
            if (_mixer.pool(key))
                continue;
            _mixer.beginLoading();
            _appState = AppState::loading;
            _notify();
            co_await _mixer.loadSectionPool(key, false);
            if (!ticket.isCurrent())
                co_return;
            // A saved tempo without stems: the full mix goes back to the default tempo, which
            // always has stems. The range that decides is the current section's, as the sections
            // of one movement share one.
            const Section* section = _playlist.section(key);
            const Section* current = _playlist.currentSection();
            const Section* rangeOwner = current && current->tempoRangeLayers && !current->tempoRangeLayers->isEmpty() ? current : nullptr;
            if (section && section->userTempo
                && !(rangeOwner && rangeOwner->tempoRangeLayers->contains(*section->userTempo))) {
                co_await _patchPoolIfNotInLayersTempoRange(int(section->tempoRange.indexOf(section->defaultTempo)), key);
                if (!ticket.isCurrent())
                    co_return;
            }
            co_await _mixer.restoreLevels();
            if (!ticket.isCurrent())
                co_return;
        }
    }

    _mixer.finishSwitch(value);
    _mixer.applyMainPlayerVolume();
    _appState = AppState::idle;
    if (const Section* section = _playlist.currentSection())
        _tempo.setCurrentTempo(section->userLayerTempo.value_or(section->defaultTempo));
    _status.setMessage(QStringLiteral("Ready"));
}

QCoro::Task<void> PlaylistProvider::_patchPoolIfNotInLayersTempoRange(int position, QString sectionKey)
{
    const Section* section = _playlist.section(sectionKey);
    if (!section || position < 0 || position >= section->fileList.size())
        co_return;
    const Epoch::Ticket ticket = _context.session.ticket();
    const QString address = section->fileList[position];
    qCInfo(lcPlaylist).noquote() << "patchPoolIfNotInLayersTempoRange, audioFileName: " << RemoteAddresses::audioFileName(address);
    const Section* current = _playlist.currentSection();
    const QString scoreId = current ? current->scoreId : section->scoreId;
    const Result<SectionSources::Loaded> loaded = co_await _sources.loadRecording(scoreId, address, ticket);
    if (!ticket.isCurrent())
        co_return;
    if (!loaded) {
        _status.setError(QStringLiteral("Error loading audio source: ") + loaded.error());
        co_return;
    }
    _sources.setSource(sectionKey, loaded->source);
}

} // namespace quorvel
