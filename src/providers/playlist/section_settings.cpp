/*
 * Changes the settings of sections and of the whole playlist in memory, tells listeners through
 * the context, and moves per-section settings to and from storage as a SectionPrefs. A save always
 * builds the prefs from the whole section plus the mixer's levels, so changing one flag writes the
 * other settings along with it. Memory is changed before a write starts, and playback is adjusted
 * from memory without waiting for the file. Coroutines carry the section's key across a suspension
 * rather than its pointer, because the playlist can change meanwhile.
 */
#include "providers/playlist/section_settings.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"
#include "platform/preference_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel {

SectionSettings::SectionSettings(PlaybackContext& context, StatusLine& status, Playlist& playlist, Transport& transport,
                                 StemMixer& mixer)
    : _context(context)
    , _status(status)
    , _playlist(playlist)
    , _transport(transport)
    , _mixer(mixer)
{
}

// The layer levels come from the mixer's global pool, not from the section, so the same levels go
// into whichever section is being saved. An empty list becomes nullopt, which keeps "no levels
// known" apart from a list of levels.
SectionPrefs SectionSettings::constructSectionPrefs(const Section& section) const
{
    const QList<Layer>& levels = _mixer.globalLayerPlayerPool().layers;
    return SectionPrefs::fromSection(section, levels.isEmpty() ? std::nullopt : std::optional<QList<Layer>>(levels));
}

QCoro::Task<void> SectionSettings::saveSectionPrefs(QString sectionKey)
{
    const Section* section = _playlist.section(sectionKey);
    if (!section)
        co_return;
    // This ticket comes from the object's own epoch, whereas loadSectionPrefs uses the session's.
    // It must be checked before any member is touched after the wait.
    const Epoch::Ticket alive = _lifetime.ticket();
    // The prefs are built before the coroutine suspends, so they hold the settings as they were at
    // the call, and the section pointer is not used afterwards.
    const Result<void> written = co_await _context.media.writeSectionPrefs(section->scoreId, sectionKey, constructSectionPrefs(*section));
    if (!alive.isCurrent())
        co_return;
    if (!written) {
        // The setting stays in force for this run; only the file is behind.
        _status.setError(written.error());
        co_return;
    }
    _sessionChanged = true;
}

QCoro::Task<void> SectionSettings::loadSectionPrefs(QString sectionKey)
{
    const Section* section = _playlist.section(sectionKey);
    if (!section)
        co_return;
    const Epoch::Ticket ticket = _context.session.ticket();
    const std::optional<SectionPrefs> prefs = co_await _context.media.readSectionPrefs(section->scoreId, sectionKey);
    if (!prefs || !ticket.isCurrent())
        co_return;
    // Looked up again because the section found before the read may be gone or replaced by now.
    Section* target = _playlist.section(sectionKey);
    if (!target)
        co_return;
    // A saved default tempo replaces the score's, as the files were chosen by it, when the
    // section still offers it. What the file holds is made to fit the section, and a tempo it
    // no longer offers is said, so that the section plays at its default rather than not at all.
    QStringList notes;
    // Set before fitted() is called on the target, so the fitting works with the saved default.
    // With a range of 60, 70 and 80, a saved default of 70 is taken over, while 90 leaves the
    // score's default in place.
    if (target->tempoRange.contains(prefs->defaultTempo))
        target->defaultTempo = prefs->defaultTempo;
    SectionUserSettings wanted = target->settings();
    wanted.userTempo = prefs->userTempo;
    wanted.userLayerTempo = prefs->userLayerTempo;
    wanted.sectionVolume = prefs->sectionVolume;
    const SectionUserSettings fitted = target->fitted(wanted, &notes);
    target->userTempo = fitted.userTempo;
    target->userLayerTempo = fitted.userLayerTempo;
    target->autoContinue = prefs->autoContinue;
    target->skipped = prefs->skipped;
    target->looped = prefs->looped;
    target->sectionVolume = fitted.sectionVolume;
    if (!notes.isEmpty())
        _status.setError(notes.join(u' '));
    // A ladder between tempos the section no longer has cannot climb.
    target->ladder = prefs->ladder && prefs->ladder->fits(target->tempoRange) ? prefs->ladder : std::nullopt;
    _context.notify();
}

// Stores the mixer's levels with the current section only; without a current section it just
// notifies. The write runs detached, so the caller does not wait for it.
void SectionSettings::updateLayersPrefs()
{
    if (const Section* section = _playlist.currentSection()) {
        const SectionPrefs prefs = constructSectionPrefs(*section);
        qCInfo(lcPlaylist).noquote() << "updateLayersPrefs: " << QString::fromStdString(prefs.toJson().dump());
        startDetached(_context.media.updateSectionPrefs(section->scoreId, section->key, prefs),
                      QStringLiteral("saving the mixer levels of ") + section->key);
    }
    _context.notify();
}

// Returns the new value, or nullopt with nothing changed when there is no current section, no
// marker, or no auto-continue value. The test on autoContinue asks whether a value is present, not
// whether it is true.
std::optional<bool> SectionSettings::toggleAutoContinue()
{
    Section* section = _playlist.currentSection();
    if (!section || !section->autoContinueMarker || !section->autoContinue)
        return std::nullopt;
    section->autoContinue = !*section->autoContinue;
    const bool value = *section->autoContinue;
    _context.notify();
    const SectionPrefs prefs = constructSectionPrefs(*section);
    const QString scoreId = section->scoreId;
    const QString key = section->key;
    // Switching off makes a pending continue do nothing; switching on arms nothing until the
    // next start or seek.
    _transport.refreshMarker();
    startDetached(_context.media.updateSectionPrefs(scoreId, key, prefs), QStringLiteral("saving auto-continue of ") + key);
    return value;
}

QCoro::Task<void> SectionSettings::toggleSectionLooped()
{
    Section* section = _playlist.currentSection();
    if (!section)
        co_return;
    section->looped = !section->looped;
    // A looped section is never skipped.
    if (section->looped)
        section->skipped = false;
    const QString key = section->key;
    _context.notify();
    // A start arms the loop only if looping is active by then, so a loop switched on during play
    // has to be armed here, from the position already reached.
    if (_playlist.isLoopingActive() && _transport.isPlaying())
        _transport.rearmLoop(_transport.currentPosition().count());
    if (onPlayOrderChanged)
        onPlayOrderChanged();
    co_await saveSectionPrefs(key);
}

// The order of the two toggles matters: skipping and then looping leaves the section looped only,
// while looping and then skipping leaves both flags set.
QCoro::Task<void> SectionSettings::toggleSectionSkipped(QString sectionKey)
{
    Section* section = _playlist.section(sectionKey);
    if (!section)
        co_return;
    // The loop flag stays: a section both skipped and looped is skipped.
    section->skipped = !section->skipped;
    qCInfo(lcPlaylist).noquote() << "skipped: " << (section->skipped ? "true" : "false");
    _context.notify();
    if (onPlayOrderChanged)
        onPlayOrderChanged();
    co_await saveSectionPrefs(sectionKey);
}

// Acts on whatever voice the transport holds and does not know its section, so a caller changing a
// single section must first check that it is the current one.
void SectionSettings::_setPlayingVoiceVolume(double volume)
{
    // With layers on the full mix stays silent whatever its section volume.
    if (_transport.isPlaying() && _transport.currentHandle() && !_mixer.layersEnabled())
        _context.backend.setVolume(_transport.currentHandle(), volume);
}

// Changes memory and the sounding voice but does not save. Volumes are held to 0.0 to 2.0 and
// rounded to the nearest tenth, not down as the log text says: 0.25 becomes 0.3, and 2.7 becomes
// 2.0.
void SectionSettings::setSectionVolume(const QString& sectionKey, double volume)
{
    Section* section = _playlist.section(sectionKey);
    if (!section)
        return;
    const double clamped = std::clamp(volume, 0.0, 2.0);
    qCInfo(lcPlaylist).noquote() << "Clamped volume: " << clamped;
    // Whole tenths, so that the volume keys step cleanly and the file holds short numbers.
    const double rounded = std::round(clamped * 10.0) / 10.0;
    qCInfo(lcPlaylist).noquote() << "Floored volume: " << rounded;
    section->sectionVolume = rounded;
    if (_playlist.current().sectionKey == sectionKey)
        _setPlayingVoiceVolume(rounded);
    _context.notify();
}

void SectionSettings::resetSectionVolume(const QString& sectionKey)
{
    Section* section = _playlist.section(sectionKey);
    if (!section)
        return;
    section->sectionVolume = 1.0;
    if (_playlist.current().sectionKey == sectionKey)
        _setPlayingVoiceVolume(1.0);
    _context.notify();
}

// Covers the current movement only, and skips sections already at 1.0 so that their prefs are not
// rewritten.
QCoro::Task<void> SectionSettings::resetAllSectionsVolume()
{
    QStringList changed;
    for (const Section& section : _playlist.sections()) {
        if (section.movementKey == _playlist.current().movementKey && section.sectionVolume != 1.0)
            changed.append(section.key);
    }
    // All volumes are reset before the first wait, so the keys just collected still resolve, and a
    // session change during the saves cannot leave half of them reset in memory.
    for (const QString& key : changed)
        _playlist.section(key)->sectionVolume = 1.0;
    const Epoch::Ticket ticket = _context.session.ticket();
    for (const QString& key : changed) {
        co_await saveSectionPrefs(key);
        if (!ticket.isCurrent())
            co_return;
    }
    _setPlayingVoiceVolume(1.0);
    _context.notify();
}

QCoro::Task<void> SectionSettings::resetMixer()
{
    // The levels must be reset first, since updateLayersPrefs reads them back from the mixer.
    _mixer.resetLevels();
    updateLayersPrefs();
    _context.notify();
    co_return;
}

// The backend receives twice the setting, so 0.5 gives a gain of 1.0. Before the backend is
// initialized the value is only kept; _play sends it again at a start with layers off.
void SectionSettings::setGlobalVolume(double volume)
{
    _globalVolume = volume;
    _context.notify();
    if (_context.backend.isInitialized())
        _context.backend.setGlobalVolume(volume * 2.0);
}

void SectionSettings::setPerformanceMode(bool value)
{
    _playlist.setPerformanceMode(value);
    _context.notify();
    if (onPlayOrderChanged)
        onPlayOrderChanged();
}

void SectionSettings::setOnePedalMode(bool value)
{
    _onePedalMode = value;
    _context.preferences.setBool(PreferenceKeys::onePedalMode, value);
    _context.notify();
}

void SectionSettings::setSectionsColorized(bool value)
{
    _sectionsColorized = value;
    _context.preferences.setBool(PreferenceKeys::sectionsColorized, value);
    _context.notify();
}

// Sets the fields directly instead of calling the setters, which would write the values straight
// back. A preference never stored counts as false.
void SectionSettings::loadModes()
{
    _sectionsColorized = _context.preferences.getBool(PreferenceKeys::sectionsColorized).value_or(false);
    _context.notify();
    _onePedalMode = _context.preferences.getBool(PreferenceKeys::onePedalMode).value_or(false);
    _context.notify();
}

} // namespace quorvel
