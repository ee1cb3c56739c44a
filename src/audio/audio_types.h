#pragma once
// The small value types of the audio engine's interface: handles of sources and voices, the
// start settings, and the exact length of a source.
#include <QtGlobal>

#include <chrono>
#include <cstdint>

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

// Where and how a clocked voice begins, for a crossfade: at a position of its source (frames at
// the engine's rate) and, when `fadeInFrames` is above 0, under an equal-power fade in of that
// many frames instead of the fade a start mid-waveform would get.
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
    std::chrono::microseconds duration() const
    {
        return std::chrono::microseconds(sampleRate > 0 ? frames * 1000000 / sampleRate : 0);
    }
};

// Frames of the engine clock are counted from the first rendered frame.
using FrameCount = qint64;

} // namespace quorvel::audio
