/*
 * Resolves which tempo applies to the current section and derives the speed factor and the stem
 * availability from it. An explicitly set tempo wins over the section's chosen one, which wins
 * over its default. Sections are looked up in the playlist on every call, so answers follow a
 * section change at once, but a set tempo stays in force until it is replaced or cleared. The
 * tests over a whole movement read the sections' own tempos and ignore the one set here.
 */
#include "providers/playlist/tempo_choice.h"

namespace quorvel {

namespace {
// A section without stems has an empty layer tempo list, which counts as none.
bool hasLayerRange(const Section& section)
{
    return section.tempoRangeLayers && !section.tempoRangeLayers->isEmpty();
}

// An absent tempo is in no range, so a section where the user chose nothing fails this test even
// if stems exist at its default tempo.
bool rangeHolds(const Section& section, std::optional<int> tempo)
{
    return hasLayerRange(section) && tempo && section.tempoRangeLayers->contains(*tempo);
}
}

TempoChoice::TempoChoice(PlaybackContext& context, const Playlist& playlist)
    : _context(context)
    , _playlist(playlist)
{
}

std::optional<int> TempoChoice::currentTempo() const
{
    if (_currentTempo)
        return _currentTempo;
    const Section* section = _playlist.currentSection();
    if (!section)
        return std::nullopt;
    return section->userTempo ? section->userTempo : std::optional<int>(section->defaultTempo);
}

void TempoChoice::resetToCurrentSection()
{
    const Section* section = _playlist.currentSection();
    if (!section) {
        _currentTempo.reset();
        return;
    }
    // This pins the value: a later change of the section's chosen tempo is not seen by
    // currentTempo() until the tempo is set or reset again.
    _currentTempo = section->userTempo ? *section->userTempo : section->defaultTempo;
}

void TempoChoice::setAllSectionsTempo(bool value)
{
    _allSectionsTempo = value;
    _context.notify();
}

bool TempoChoice::isDefaultTempo() const
{
    const Section* section = _playlist.currentSection();
    return section && currentTempo() == section->defaultTempo;
}

double TempoChoice::tempoFactor() const
{
    const std::optional<int> tempo = currentTempo();
    return tempo ? tempoFactorOf(*tempo) : _tuning.ratio();
}

double TempoChoice::tempoFactorOf(int tempo) const
{
    const Section* section = _playlist.currentSection();
    // The default tempo is the divisor below, so zero or less falls back to the tuning's ratio
    // alone. With a default of 120, a tempo of 90 and a tuning ratio of 1, the factor is 90 / 120
    // = 0.75.
    if (!section || section->defaultTempo <= 0)
        return _tuning.ratio();
    return _tuning.heardTempo(tempo) / double(section->defaultTempo);
}

bool TempoChoice::areAllTempoRangesEqual() const
{
    const QList<Section> sections = _playlist.currentMovementSections();
    // An empty movement answers no, and the early return also keeps first() below from being
    // called on an empty list.
    if (sections.isEmpty())
        return false;
    for (const Section& section : sections) {
        if (section.tempoRange != sections.first().tempoRange)
            return false;
    }
    return true;
}

bool TempoChoice::isTempoInAllRanges() const
{
    const QList<Section> sections = _playlist.currentMovementSections();
    if (sections.isEmpty())
        return false;
    for (const Section& section : sections) {
        if (!rangeHolds(section, section.userTempo))
            return false;
    }
    return true;
}

QList<Section> TempoChoice::tempoIsNotInThoseSections() const
{
    QList<Section> outside;
    for (const Section& section : _playlist.currentMovementSections()) {
        const int tempo = section.userTempo ? *section.userTempo : section.userLayerTempo.value_or(section.defaultTempo);
        // A section without any stems is not reported here, although the same section makes
        // isTempoInAllRanges() false; the two are therefore not exact opposites.
        if (hasLayerRange(section) && !section.tempoRangeLayers->contains(tempo))
            outside.append(section);
    }
    return outside;
}

bool TempoChoice::userTempoIsInLayers(int tempo) const
{
    const Section* section = _playlist.currentSection();
    return section && rangeHolds(*section, tempo);
}

} // namespace quorvel
