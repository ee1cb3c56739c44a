/*
 * Turns the chord symbols of a section into timed notes, bar by bar, for voices that are grouped
 * into four layers. A random generator started from the given seed picks the flute's rhythm and
 * leaps, so the order of the draws is part of the result. Two values run on from bar to bar: the
 * melody pitch, which is handed back for the next section, and the note seed, which rises by one
 * per note. In the last bar the patterns give way to held notes marked final.
 */
#include "arrangement.h"

#include "harmony.h"
#include "noise.h"

#include <algorithm>
#include <cstdlib>

namespace quorvel::demo {

const char* layerCode(Part part)
{
    switch (part) {
    case Part::Woodwind:
        return "w";
    case Part::Brass:
        return "b";
    case Part::Percussion:
        return "p";
    case Part::Strings:
        return "s";
    }
    // Reached only by a value outside the enumeration; it then counts as strings, the same
    // fallback that partOf uses.
    return "s";
}

Part partOf(Voice voice)
{
    switch (voice) {
    case Voice::StringPad:
    case Voice::StringBass:
        return Part::Strings;
    case Voice::Flute:
    case Voice::Clarinet:
        return Part::Woodwind;
    case Voice::Horn:
        return Part::Brass;
    case Voice::Timpani:
    case Voice::Shaker:
        return Part::Percussion;
    }
    return Part::Strings;
}

namespace {

// Melodic rhythms of one bar, in beats.
const std::vector<std::vector<double>>& rhythms(int beatsPerBar)
{
    // The lengths of a pattern must add up to the bar, here 4 beats and below 3, because the flute
    // line adds them up from the start of the bar without checking. Any metre other than 3 gets
    // the four-beat patterns.
    static const std::vector<std::vector<double>> four {
        { 1, 1, 1, 1 }, { 1.5, 0.5, 1, 1 }, { 0.5, 0.5, 1, 2 }, { 2, 1, 1 }, { 1, 0.5, 0.5, 2 }, { 1, 1, 2 },
    };
    static const std::vector<std::vector<double>> three {
        { 1, 1, 1 }, { 2, 1 }, { 1.5, 0.5, 1 }, { 0.5, 0.5, 2 }, { 1, 2 },
    };
    return beatsPerBar == 3 ? three : four;
}

// Chord tones of a chord between low and high, rising.
std::vector<int> chordTones(const Chord& chord, int low, int high)
{
    std::vector<int> tones;
    for (int pitch = low; pitch <= high; ++pitch) {
        // The remainder of a negative number is negative in C++, so 12 is added before the second
        // modulo to keep the result in 0 to 11, the range in which the intervals are compared.
        const int pc = ((pitch - chord.root) % 12 + 12) % 12;
        if (std::find(chord.intervals.begin(), chord.intervals.end(), pc) != chord.intervals.end())
            tones.push_back(pitch);
    }
    return tones;
}

// The list must not be empty, since the result of the search is dereferenced. On a tie the first
// and so lower tone wins: for tones 69 and 73 and target 71 it returns 69.
int nearest(const std::vector<int>& tones, int target)
{
    return *std::min_element(tones.begin(), tones.end(),
                             [target](int a, int b) { return std::abs(a - target) < std::abs(b - target); });
}

} // namespace

Arrangement arrange(const SectionPlan& section, int tonic, uint32_t seed, int melodyFrom)
{
    Arrangement out;
    out.beatsPerBar = section.beatsPerBar;
    out.beats = section.beats();
    Random random(seed);
    const int n = section.beatsPerBar;
    int melody = melodyFrom;
    uint32_t noteSeed = seed;

    for (int bar = 0; bar < section.bars(); ++bar) {
        // A symbol that chordOf cannot read becomes the major triad on the tonic, so the bar still
        // sounds and the later bars keep their place.
        const Chord chord = chordOf(tonic, section.chords.at(bar)).value_or(Chord { tonic, { 0, 4, 7 } });
        const double start = bar * n;
        const bool last = bar + 1 == section.bars();
        auto add = [&](Voice voice, double at, double length, int pitch, float velocity, bool final = false) {
            out.notes.push_back({ voice, at, length, pitch, velocity, final, noteSeed++ });
        };

        // Strings: a close pad over the bar, the bass on the strong beats.
        std::vector<int> pad;
        for (size_t i = 0; i < std::min<size_t>(chord.intervals.size(), 4); ++i)
            pad.push_back(pitchAtOrAbove((chord.root + chord.intervals[i]) % 12, 55));
        for (int pitch : pad)
            add(Voice::StringPad, start, n, pitch, 0.55f, last);
        const int bass = pitchAtOrAbove(chord.root, 36);
        if (last || n == 3) {
            add(Voice::StringBass, start, n, bass, 0.75f, last);
        } else {
            add(Voice::StringBass, start, 2, bass, 0.8f);
            // Even bars rise to the octave and odd bars to the chord's third listed tone. A chord
            // of two tones has no such entry and takes the octave in both cases.
            const int fifth = chord.intervals.size() > 2 ? bass + chord.intervals[2] : bass + 12;
            add(Voice::StringBass, start + 2, 2, (bar % 2) ? fifth : bass + 12, 0.65f);
        }

        // Woodwind: a flute line through the chord tones, a clarinet holding the third.
        const std::vector<int> tones = chordTones(chord, 69, 86);
        if (last) {
            melody = nearest(tones, melody);
            add(Voice::Flute, start, n, melody, 0.6f, true);
        } else {
            const auto& pattern = rhythms(n)[random.below(static_cast<uint32_t>(rhythms(n).size()))];
            double at = start;
            for (double length : pattern) {
                const int leap = static_cast<int>(random.below(7)) - 3;
                // The leap is an even number of semitones from -6 to 6, and the clamped target is
                // then pulled to a chord tone, which may lie just outside the clamp. With tones
                // 69, 74, 77, 81 and 86, melody 76 and leap -3, the target 70 is raised to 71 and
                // the note becomes 69.
                melody = nearest(tones, std::clamp(melody + leap * 2, 71, 84));
                // The comparison of doubles is exact because at starts as a copy of start; the
                // first note of the bar gets 0.6 and the later ones 0.5.
                add(Voice::Flute, at, length, melody, 0.5f + 0.1f * static_cast<float>(at == start));
                at += length;
            }
        }
        if (bar % 2 == 1 || last) {
            const int third = pitchAtOrAbove((chord.root + chord.intervals[1]) % 12, 62);
            add(Voice::Clarinet, start, n, third, 0.45f, last);
        }

        // Brass: horns on the first beat of every other bar and on the cadence.
        if (bar % 2 == 0 || last || bar + 2 == section.bars()) {
            const int root = pitchAtOrAbove(chord.root, 53);
            const int fifth = pitchAtOrAbove((chord.root + chord.intervals.back()) % 12, root + 1);
            const double length = last ? n : 2;
            add(Voice::Horn, start, length, root, 0.55f, last);
            add(Voice::Horn, start, length, fifth, 0.45f, last);
        }

        // Percussion: timpani on the downbeat, a shaker on every beat so the pulse is heard.
        add(Voice::Timpani, start, 1, pitchAtOrAbove(chord.root, 40), last ? 0.8f : 0.6f, last);
        for (int beat = 0; beat < n; ++beat) {
            if (last && beat > 0)
                break;
            add(Voice::Shaker, start + beat, 0.25, 0, beat == 0 ? 0.8f : 0.45f);
        }
    }
    out.lastMelodyPitch = melody;
    return out;
}

} // namespace quorvel::demo
