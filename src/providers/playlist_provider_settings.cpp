// The performer's settings: per section (auto-continue, loop, skip, volume, kept in one
// preference file per section), the main volume, the three modes, and loading a saved session
// whose sections carry their own settings.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include "platform/preference_store.h"

#include <cmath>

namespace quorvel {

SectionPrefs PlaylistProvider::constructSectionPrefs(const Section& section) const
{
    const QList<Layer>& mixer = _state.globalLayerPlayerPool.layers;
    return SectionPrefs::fromSection(section, mixer.isEmpty() ? std::nullopt : std::optional<QList<Layer>>(mixer));
}

QCoro::Task<void> PlaylistProvider::saveSectionPrefs(QString sectionKey)
{
    const Section* section = playlistSection(sectionKey);
    if (!section)
        co_return;
    const Result<void> written = co_await _media.writeSectionPrefs(section->scoreId, sectionKey, constructSectionPrefs(*section));
    if (!written) {
        // The setting stays in force for this run; only the file is behind.
        setError(written.error());
        co_return;
    }
    _state.sessionChanged = true;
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
    Section* target = _playlistSectionMutable(sectionKey);
    if (!target)
        co_return;
    // A saved default tempo replaces the score's: the files were chosen by it.
    target->defaultTempo = prefs->defaultTempo;
    target->userTempo = prefs->userTempo;
    target->userLayerTempo = prefs->userLayerTempo;
    target->autoContinue = prefs->autoContinue;
    target->muted = prefs->muted;
    target->looped = prefs->looped;
    target->sectionVolume = prefs->sectionVolume;
    _notify();
}

std::optional<bool> PlaylistProvider::setCurrentSectionAutoContinue()
{
    Section* section = _currentSectionMutable();
    if (!section || !section->autoContinueMarker || !section->autoContinue)
        return std::nullopt;
    section->autoContinue = !*section->autoContinue;
    const bool value = *section->autoContinue;
    _notify();
    const SectionPrefs prefs = constructSectionPrefs(*section);
    const QString scoreId = section->scoreId;
    const QString key = section->key;
    // Switching off makes a pending continue do nothing; switching on arms nothing until the
    // next start or seek.
    setAdjustedMarkerPosition();
    _media.updateSectionPrefs(scoreId, key, prefs);
    return value;
}

QCoro::Task<void> PlaylistProvider::toggleSectionLooped()
{
    Section* section = _currentSectionMutable();
    if (!section)
        co_return;
    section->looped = !section->looped;
    // A looped section is never skipped.
    if (section->looped)
        section->muted = false;
    const QString key = section->key;
    _notify();
    if (isLoopingActive() && _state.isPlaying)
        _handleLooping(_state.currentPosition.count());
    co_await saveSectionPrefs(key);
}

QCoro::Task<void> PlaylistProvider::toggleSectionSkipped(QString sectionKey)
{
    Section* section = _playlistSectionMutable(sectionKey);
    if (!section)
        co_return;
    // The loop flag stays: a section both skipped and looped is skipped.
    section->muted = !section->muted;
    qCInfo(lcPlaylist).noquote() << "muted: " << (section->muted ? "true" : "false");
    _notify();
    co_await saveSectionPrefs(sectionKey);
}

void PlaylistProvider::_setSectionVoiceVolume(double volume)
{
    // With layers on the full mix stays silent whatever its section volume.
    if (_state.isPlaying && _state.currentHandle && !_state.layersEnabled)
        _backend.setVolume(_state.currentHandle, volume);
}

void PlaylistProvider::setSectionVolume(const QString& sectionKey, double volume)
{
    Section* section = _playlistSectionMutable(sectionKey);
    if (!section)
        return;
    const double clamped = std::clamp(volume, 0.0, 2.0);
    qCInfo(lcPlaylist).noquote() << "Clamped volume: " << clamped;
    // Whole tenths, so that the volume keys step cleanly and the file holds short numbers.
    const double rounded = std::round(clamped * 10.0) / 10.0;
    qCInfo(lcPlaylist).noquote() << "Floored volume: " << rounded;
    section->sectionVolume = rounded;
    if (_state.currentSectionKey == sectionKey)
        _setSectionVoiceVolume(rounded);
    _notify();
}

void PlaylistProvider::resetSectionVolume(const QString& sectionKey)
{
    Section* section = _playlistSectionMutable(sectionKey);
    if (!section)
        return;
    section->sectionVolume = 1.0;
    if (_state.currentSectionKey == sectionKey)
        _setSectionVoiceVolume(1.0);
    _notify();
}

QCoro::Task<void> PlaylistProvider::resetAllSectionsVolume()
{
    QStringList changed;
    for (Section& section : _state.playlist) {
        if (section.movementKey == _state.currentMovementKey && section.sectionVolume != 1.0) {
            section.sectionVolume = 1.0;
            changed.append(section.key);
        }
    }
    const quint64 generation = _sessionGeneration;
    for (const QString& key : changed) {
        co_await saveSectionPrefs(key);
        if (generation != _sessionGeneration)
            co_return;
    }
    _setSectionVoiceVolume(1.0);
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

void PlaylistProvider::setOnePedalMode(bool value)
{
    _state.onePedalMode = value;
    _preferences.setBool(PreferenceKeys::onePedalMode, value);
    _notify();
}

void PlaylistProvider::setSectionsColorized(bool value)
{
    _state.sectionsColorized = value;
    _preferences.setBool(PreferenceKeys::sectionsColorized, value);
    _notify();
}

void PlaylistProvider::getOnePedalMode()
{
    _state.onePedalMode = _preferences.getBool(PreferenceKeys::onePedalMode).value_or(false);
    _notify();
}

void PlaylistProvider::getSectionsColorized()
{
    _state.sectionsColorized = _preferences.getBool(PreferenceKeys::sectionsColorized).value_or(false);
    _notify();
}

QCoro::Task<Result<void>> PlaylistProvider::loadNewSession(Score score, QList<Movement> movements, SessionType type)
{
    _state.isSessionLoading = true;
    stop();
    stopMetronome();
    _state.playlistClickData.clear();
    _state.currentBeatIndex = 0;
    // Movements ticked on the score screen without a built playlist stay and are joined by the
    // session's; a built playlist is replaced.
    if (!_state.playlist.isEmpty() && !_state.sessionMovements.isEmpty()) {
        _state.playlist.clear();
        _state.sessionMovements.clear();
    }
    _state.currentScore = score;
    if (score.layers.isEmpty() && _state.layersEnabled)
        _state.layersEnabled = false;
    for (const Movement& movement : movements)
        addMovement(score, movement);

    // The sections come from the session store with the session's settings already on them.
    QList<Section> playlist = _state.playlist;
    for (const SessionMovement& sessionMovement : _state.sessionMovements) {
        for (const Movement& movement : movements) {
            if (movement.key == sessionMovement.movementKey)
                playlist.append(movement.setupSections);
        }
    }
    for (qsizetype i = 0; i < playlist.size(); ++i) {
        playlist[i].sectionIndex = int(i);
        qCInfo(lcPlaylist).noquote() << "sectionIndex: " << i;
    }
    _state.playlist = std::move(playlist);
    if (_state.playlist.isEmpty()) {
        const QString reason = _state.promptVisible ? QStringLiteral("the playlist holds another score")
                                                    : QStringLiteral("the session has no sections");
        sessionLoadFailed(reason);
        co_return fail(reason);
    }

    co_await initSessionPlayers(_state.playlist.first().key, true);
    _state.performanceMode = type == SessionType::performance;
    _notify();
    co_return Result<void>();
}

void PlaylistProvider::sessionLoadFailed(const QString& reason)
{
    _state.isSessionLoading = false;
    setError(QStringLiteral("Failed to load session: ") + reason);
}

} // namespace quorvel
