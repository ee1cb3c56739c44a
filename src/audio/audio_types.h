#pragma once
// The small value types of the audio engine's interface: handles of sources and voices, the
// start settings, and the exact length of a source.
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <numeric>

namespace quorvel::audio {

// Names one loaded source. Ids are never reused, so a handle of a disposed source stays stale.
struct SourceHandle {
    quint64 id = 0;

    bool isValid() const { return id != 0; }
    friend bool operator==(SourceHandle, SourceHandle) = default;
};

// Names one playing voice: a slot plus the generation of its occupant. Generation 0 is never
// handed out, so a default handle is invalid; a handle whose voice has ended is stale and every
// call with it does nothing.
struct VoiceHandle {
    quint32 slot = 0;
    quint32 generation = 0;

    bool isValid() const { return generation != 0; }
    friend bool operator==(VoiceHandle, VoiceHandle) = default;
};

// How fast a voice plays its source against the source's own time: numerator / denominator
// (442 / 440 for an orchestra tuned to A = 442 Hz). The voice is resampled by that ratio, so its
// pitch and its speed change together. Everything the engine says of the voice counts frames as
// heard: a source of N frames at the engine's rate lasts N × denominator / numerator of them.
struct PlaybackRatio {
    int numerator = 1;
    int denominator = 1;

    bool isUnity() const { return numerator == denominator; }
    // Reduced to lowest terms; a ratio that is not positive is 1.
    PlaybackRatio reduced() const;
    friend bool operator==(PlaybackRatio, PlaybackRatio) = default;
};

// Where and how a clocked voice begins, for a crossfade: at a position of its source (frames as
// heard, see PlaybackRatio) and, when `fadeInFrames` is above 0, under an equal-power fade in of
// that many frames instead of the fade a start mid-waveform would get.
struct VoiceStart {
    qint64 position = 0;
    int fadeInFrames = 0;
};

struct EngineSettings {
    int sampleRate = 48000;
    int bufferFrames = 256;
};

// The exact length of a source, in frames at its own sample rate.
struct SourceLength {
    qint64 frames = 0;
    int sampleRate = 0;

    double seconds() const { return sampleRate > 0 ? double(frames) / sampleRate : 0.0; }
    // The frames a voice of this source lasts at `engineRate`, played at `ratio`: the frame its
    // stream ends on.
    qint64 heardFrames(int engineRate, PlaybackRatio ratio = {}) const;
    std::chrono::microseconds duration() const
    {
        return std::chrono::microseconds(sampleRate > 0 ? frames * 1000000 / sampleRate : 0);
    }
};

// Frames of the engine clock are counted from the first rendered frame.
using FrameCount = qint64;

inline PlaybackRatio PlaybackRatio::reduced() const
{
    if (numerator <= 0 || denominator <= 0)
        return {};
    const int common = std::gcd(numerator, denominator);
    return { numerator / common, denominator / common };
}

inline qint64 SourceLength::heardFrames(int engineRate, PlaybackRatio ratio) const
{
    const PlaybackRatio r = ratio.reduced();
    const qint64 in = qint64(sampleRate) * r.numerator;
    if (in <= 0)
        return 0;
    return (frames * engineRate * r.denominator + in / 2) / in;
}

} // namespace quorvel::audio
