#pragma once
// The performer's settings: per section (tempo choice, auto-continue, loop, skip and volume, kept
// in one preference file per section, with the mixer levels), the main volume and the three
// modes (performance, one-pedal, section colouring; the last two kept in the preference store).
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"
#include "providers/playlist/status_line.h"
#include "providers/playlist/stem_mixer.h"
#include "providers/playlist/transport.h"

#include "models/score_user_prefs.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quorvel {

class SectionSettings {
public:
    SectionSettings(PlaybackContext& context, StatusLine& status, Playlist& playlist, Transport& transport, StemMixer& mixer);

    // A section preference file was written since the players started or the session was saved.
    bool sessionChanged() const { return _sessionChanged; }
    // The session store clears it after a save; the screens are not told, as nothing they show
    // depends on it until the next change sets it again.
    void setSessionChanged(bool value) { _sessionChanged = value; }
    double globalVolume() const { return _globalVolume; }
    bool onePedalMode() const { return _onePedalMode; }
    bool sectionsColorized() const { return _sectionsColorized; }

    // What a section's preference file holds: its settings and the mixer levels.
    SectionPrefs constructSectionPrefs(const Section& section) const;
    QCoro::Task<void> saveSectionPrefs(QString sectionKey);
    // The section takes the settings of its file, when there is a readable one.
    QCoro::Task<void> loadSectionPrefs(QString sectionKey);
    // Writes the current section's file with the mixer levels in force; nobody waits for it.
    void updateLayersPrefs();

    // Flips auto-continue of the current section and gives the new value; none when the section
    // offers no choice.
    std::optional<bool> toggleAutoContinue();
    QCoro::Task<void> toggleSectionLooped();
    QCoro::Task<void> toggleSectionSkipped(QString sectionKey);
    // Clamped to 0.0-2.0 and rounded to a tenth; heard at once on the section that plays.
    void setSectionVolume(const QString& sectionKey, double volume);
    void resetSectionVolume(const QString& sectionKey);
    // Every section of the current movement back at 1.0; the changed ones are saved.
    QCoro::Task<void> resetAllSectionsVolume();
    // Every mixer level back at 1.0, heard at once and saved.
    QCoro::Task<void> resetMixer();

    // The slider's middle (1.0) is the engine's normal level and its top doubles it.
    void setGlobalVolume(double volume);
    void setPerformanceMode(bool value);
    void togglePerformanceMode() { setPerformanceMode(!_playlist.performanceMode()); }
    void setOnePedalMode(bool value);
    void setSectionsColorized(bool value);
    // Section colouring and one-pedal mode as the preference store keeps them.
    void loadModes();

    // A loop, a skip or performance mode changed which section plays after the current one.
    std::function<void()> onPlayOrderChanged;

private:
    void _setPlayingVoiceVolume(double volume);

    PlaybackContext& _context;
    StatusLine& _status;
    Playlist& _playlist;
    Transport& _transport;
    StemMixer& _mixer;

    bool _sessionChanged = false;
    double _globalVolume = 1.0;
    bool _onePedalMode = false;
    bool _sectionsColorized = false;
    // Never advanced: a write that ends after the holder is gone returns at once.
    Epoch _lifetime;
};

} // namespace quorvel
