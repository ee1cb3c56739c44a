// Plays an arrangement at a tempo into one buffer per part (the layer stems) and their sum (the
// full mix). Only the music stretches with the tempo: attacks, releases and the tail keep their
// length in seconds, as in a real recording.
#pragma once

#include "arrangement.h"

#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

namespace quorvel::demo {

constexpr int kSampleRate = 48000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Rendering {
    int tempo = 0;
    int64_t musicSamples = 0;  // where the music ends and the tail begins
    std::vector<int64_t> beatSamples;  // the onset of every beat
    // Indexed like kParts. The mix is the exact sum of the stems, sample by sample.
    std::array<std::vector<int16_t>, 4> stems;
    std::vector<int16_t> mix;
};

// The length of the music of `beats` beats at `tempo`, in samples: always whole milliseconds, so
// that the marker and the length at the default tempo are exact in the documents.
int64_t musicSamplesAt(int beats, int tempo);
// The onset of beat `index` (from 0) at `tempo`, in samples.
int64_t beatSampleAt(int index, int tempo);

Rendering render(const Arrangement& arrangement, int tempo, int tailSeconds);

} // namespace quorvel::demo
