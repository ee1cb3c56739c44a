// Chords of the demo music: a movement's progression is written as degree symbols ("i", "iv",
// "V7", "bVI") in its key and turned here into the pitches the parts are built from.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quorvel::demo {

struct Chord {
    int root = 0;                // pitch class of the root, 0 = C
    std::vector<int> intervals;  // semitones above the root, starting with 0
};

// The chord of a degree symbol in the key with the given tonic pitch class: Roman numerals I to
// VII, upper case for major and lower case for minor, an optional "b" for a lowered root, and an
// optional suffix "7" (dominant seventh on a major triad), "o" (diminished) or "sus4".
// Degrees are counted in the major scale, so a minor key writes its sixth as "bVI".
std::optional<Chord> chordOf(int tonic, const QString& symbol);

// The lowest MIDI pitch of pitch class pc at or above floor.
int pitchAtOrAbove(int pc, int floor);

} // namespace quorvel::demo
