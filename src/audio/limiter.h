#pragma once
// The master bus's peak limiter: it keeps every sample the engine hands to its device within full
// scale, whatever the voices and volumes add up to. Below full scale it does nothing at all (the
// output is the mix, bit for bit); above, it turns the gain down ahead of the peak, holds it, and
// lets it recover slowly, so that loud passages come out quieter instead of clipped.
//
// It looks ahead only as far as the end of the block being rendered, which the mixer has in hand
// anyway, so it adds no latency: a voice is heard on the very frame it was placed on. A peak in
// the first frames of a block therefore gets a shorter attack than one later in it. It runs on
// the audio thread and never allocates or locks.
#include <QtGlobal>

#include <array>
#include <atomic>

namespace quorvel::audio {

class Limiter {
public:
    static constexpr float kCeiling = 1.0f;
    static constexpr int kMaxBlock = 8192;

    // Sets the time constants for the rate and forgets the gain; not while process() runs.
    void prepare(int sampleRate);

    // Limits `frames` interleaved stereo frames in place.
    void process(float* frames, int count);

    // Any thread: the largest input sample and the lowest gain since the last reset.
    float inputPeak() const { return _inputPeak.load(std::memory_order_relaxed); }
    float deepestGain() const { return _deepestGain.load(std::memory_order_relaxed); }
    void resetStats();

private:
    void _processChunk(float* frames, int count);

    int _attackFrames = 48;
    int _holdFrames = 480;
    float _decay = 0.0f;     // what is left of the gain's distance below 1.0 after a frame of release
    float _reduction = 0.0f; // the gain's distance below 1.0

    int _held = 0;
    std::array<float, kMaxBlock> _envelope {};
    std::atomic<float> _inputPeak { 0.0f };
    std::atomic<float> _deepestGain { 1.0f };
};

} // namespace quorvel::audio
