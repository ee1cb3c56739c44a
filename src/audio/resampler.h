#pragma once
// Converts interleaved stereo floats from a source's rate to the engine's with libsoxr. A
// streaming resampler keeps its filter state between calls; resampleAll() converts a whole
// buffer at once for sounds that are kept decoded, feeding the filter the sound's own
// continuation beyond both ends (see SignalExtension) rather than silence.
#include "models/result.h"

#include <memory>
#include <vector>

struct soxr;

namespace quorvel::audio {

class Resampler {
public:
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // The rates may be scaled by a playback ratio (see PlaybackRatio): only their ratio counts.
    static Result<std::unique_ptr<Resampler>> create(qint64 inRate, qint64 outRate);

    // Consumes up to `inFrames` (nullptr and 0 to flush the tail at the end of the input) and
    // writes up to `outCapacity` frames. Returns the frames written; `consumed` the frames read.
    qint64 process(const float* in, qint64 inFrames, qint64& consumed, float* out, qint64 outCapacity);

    // Forgets the filter state, for a fresh signal after a seek.
    void clear();

    static std::vector<float> resampleAll(const std::vector<float>& stereo, qint64 inRate, qint64 outRate);

private:
    Resampler() = default;
    soxr* _soxr = nullptr;
};

} // namespace quorvel::audio
