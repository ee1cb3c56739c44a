#pragma once
// The tempo in force for the current section and the tests the tempo controls rely on. Every
// tempo of a section has its own recording, and stems exist only for some tempos, so these
// answers decide which files are loaded and whether layers can be switched on.
#include "providers/playlist/playback_context.h"
#include "providers/playlist/playlist.h"

#include "models/tuning.h"

#include <optional>

namespace quorvel {

class TempoChoice {
public:
    TempoChoice(PlaybackContext& context, const Playlist& playlist);

    // The tempo in force: the one set last, else the current section's chosen or default tempo.
    std::optional<int> currentTempo() const;
    // Sets the tempo in force; none goes back to the section's.
    void setCurrentTempo(std::optional<int> tempo) { _currentTempo = tempo; }
    // The tempo in force becomes the current section's chosen tempo, else its default.
    void resetToCurrentSection();

    // A tempo choice applies to every section of the current movement.
    bool allSectionsTempo() const { return _allSectionsTempo; }
    void setAllSectionsTempo(bool value);

    bool isDefaultTempo() const;
    // The tempo heard over the section's default tempo as recorded: the tempo in force over the
    // default, times the tuning's ratio. Click times (made at the default tempo, at A = 440)
    // divide by it.
    double tempoFactor() const;
    // The same for another tempo of the current section.
    double tempoFactorOf(int tempo) const;

    // The orchestra's tuning the playlist sounds at now (see PlaylistProvider::setTuning).
    const Tuning& tuning() const { return _tuning; }
    void setTuning(Tuning tuning) { _tuning = tuning; }

    // The current movement's sections all offer the same tempo list.
    bool areAllTempoRangesEqual() const;
    // Every section of the current movement has a chosen tempo for which stems exist.
    bool isTempoInAllRanges() const;
    // The sections of the current movement whose tempo in force has no stems.
    QList<Section> tempoIsNotInThoseSections() const;
    // The current section has stems at that tempo.
    bool userTempoIsInLayers(int tempo) const;

private:
    PlaybackContext& _context;
    const Playlist& _playlist;
    std::optional<int> _currentTempo;
    bool _allSectionsTempo = false;
    Tuning _tuning;
};

} // namespace quorvel
