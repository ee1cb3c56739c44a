// The tempo in force, the main volume, the modes and the saved section settings.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

namespace quorvel {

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
    // With layers on, the tempo of the section's loaded stems takes over; the layer pools
    // join this step with the layer work.
    getDuration();
    setGuardAndMarker();
}

void PlaylistProvider::tempoForAllSections(bool value)
{
    _state.allSectionsTempo = value;
    _notify();
}

void PlaylistProvider::setGlobalVolume(double volume)
{
    _state.globalVolume = volume;
    _notify();
    // The slider's middle is the engine's normal level and its top doubles it.
    if (_backend.isInitialized())
        _backend.setGlobalVolume(volume * 2.0);
}

void PlaylistProvider::setPerformanceMode(bool value)
{
    _state.performanceMode = value;
    _notify();
}

QCoro::Task<void> PlaylistProvider::loadSectionPrefs(QString sectionKey)
{
    const Section* section = playlistSection(sectionKey);
    if (!section)
        co_return;
    const quint64 generation = _sessionGeneration;
    const std::optional<SectionPrefs> prefs = co_await _media.readSectionPrefs(section->scoreId, sectionKey);
    if (!prefs || generation != _sessionGeneration)
        co_return;
    const int position = _playlistPosition(sectionKey);
    if (position < 0)
        co_return;
    Section& target = _state.playlist[position];
    target.defaultTempo = prefs->defaultTempo;
    target.userTempo = prefs->userTempo;
    target.userLayerTempo = prefs->userLayerTempo;
    target.autoContinue = prefs->autoContinue;
    target.muted = prefs->muted;
    target.looped = prefs->looped;
    target.sectionVolume = prefs->sectionVolume;
    _notify();
}

} // namespace quorvel
