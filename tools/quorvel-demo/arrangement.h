// The notes of one section, written in beats so that the same arrangement can be played at any
// tempo: strings (pad and bass), woodwind (melody and an inner voice), brass (horns) and
// percussion (timpani and a shaker on every beat).
#pragma once

#include "catalogue_plan.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quorvel::demo {

// The instrument groups, each one layer of the accompaniment.
enum class Part { Woodwind, Brass, Percussion, Strings };
constexpr std::array<Part, 4> kParts { Part::Woodwind, Part::Brass, Part::Percussion, Part::Strings };
// The layer code of a part: "w", "b", "p", "s".
const char* layerCode(Part part);

enum class Voice { StringPad, StringBass, Flute, Clarinet, Horn, Timpani, Shaker };
Part partOf(Voice voice);

struct NoteEvent {
    Voice voice = Voice::StringPad;
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    int pitch = 60;         // MIDI note number; ignored by the shaker
    float velocity = 0.5f;  // 0 to 1
    // The last sound of the section: it holds to the end of the music and then decays through
    // the tail instead of being released on its own.
    bool final = false;
    uint32_t seed = 0;      // for the noise of percussion notes
};

struct Arrangement {
    int beats = 0;
    int beatsPerBar = 4;
    std::vector<NoteEvent> notes;
    int lastMelodyPitch = 76;  // where the next section's melody takes over
};

// The arrangement of a section in a movement whose key has the given tonic, its melody starting
// near `melodyFrom` (the previous section's last melody note, so that the line runs on across the
// marker). The chords must be valid degree symbols; an unknown symbol is played as the tonic triad.
Arrangement arrange(const SectionPlan& section, int tonic, uint32_t seed, int melodyFrom = 76);

} // namespace quorvel::demo
