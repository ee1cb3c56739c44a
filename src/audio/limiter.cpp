#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace quorvel::audio {

namespace {
// A millisecond of attack is short enough to catch a transient and long enough not to crackle;
// the hold keeps the gain steady across the crests of a low tone, and the release is slow enough
// not to pump on one.
constexpr double kAttackSeconds = 0.001;
constexpr double kHoldSeconds = 0.010;
constexpr double kReleaseSeconds = 0.080;
// Closer to 1.0 than this the gain is 1.0: the limiter is out of the way again.
constexpr float kUnityGap = 1e-5f;
} // namespace

void Limiter::prepare(int sampleRate)
{
    _attackFrames = std::max(1, int(std::lround(kAttackSeconds * sampleRate)));
    _holdFrames = int(std::lround(kHoldSeconds * sampleRate));
    _decay = float(std::exp(-1.0 / (kReleaseSeconds * sampleRate)));
    _reduction = 0.0f;
    _held = 0;
}

void Limiter::resetStats()
{
    _inputPeak.store(0.0f, std::memory_order_relaxed);
    _deepestGain.store(1.0f, std::memory_order_relaxed);
}

void Limiter::process(float* frames, int count)
{
    for (int done = 0; done < count; done += kMaxBlock)
        _processChunk(frames + 2 * done, std::min(kMaxBlock, count - done));
}

void Limiter::_processChunk(float* frames, int count)
{
    // The gain each frame needs; NaN (which no voice should make) counts as far too loud.
    float loudest = 0.0f;
    bool over = false;
    for (int i = 0; i < count; ++i) {
        const float level = std::max(std::abs(frames[2 * i]), std::abs(frames[2 * i + 1]));
        const bool tooLoud = !(level <= kCeiling);
        _envelope[size_t(i)] = tooLoud ? (std::isfinite(level) ? kCeiling / level : 0.0f) : 1.0f;
        over = over || tooLoud;
        loudest = std::isfinite(level) ? std::max(loudest, level) : loudest;
    }
    if (loudest > _inputPeak.load(std::memory_order_relaxed))
        _inputPeak.store(loudest, std::memory_order_relaxed);
    if (!over && _reduction == 0.0f)
        return;

    // Each over is approached by a straight line from 1.0 that reaches its gain on its frame and
    // starts an attack time before it; the envelope is the lowest of those lines.
    if (over) {
        for (int peak = count - 1; peak >= 0; --peak) {
            const float need = _envelope[size_t(peak)];
            if (need >= 1.0f)
                continue;
            const float step = (1.0f - need) / float(_attackFrames);
            for (int i = peak - 1, k = 1; i >= 0 && k < _attackFrames; --i, ++k) {
                const float line = need + step * float(k);
                if (_envelope[size_t(i)] <= line)
                    break; // an earlier over already asks for less
                _envelope[size_t(i)] = line;
            }
        }
    }

    // The gain is kept as its distance below 1.0, which stays exact in a float down to the
    // last step of the release.
    float deepest = 1.0f - _reduction;
    for (int i = 0; i < count; ++i) {
        const float wanted = 1.0f - _envelope[size_t(i)];
        if (wanted > _reduction) {
            _reduction = wanted;
            _held = _holdFrames;
        } else if (_held > 0) {
            --_held;
        } else if (_reduction > 0.0f) {
            _reduction = std::max(wanted, _reduction * _decay);
            if (_reduction < kUnityGap)
                _reduction = 0.0f;
        }
        const float gain = 1.0f - _reduction;
        deepest = std::min(deepest, gain);
        for (int c = 0; c < 2; ++c) {
            float& sample = frames[2 * i + c];
            sample *= gain;
            // Rounding may leave a sample a hair above the ceiling: it is put on it.
            if (!(std::abs(sample) <= kCeiling))
                sample = std::isnan(sample) ? 0.0f : std::copysign(kCeiling, sample);
        }
    }
    if (deepest < _deepestGain.load(std::memory_order_relaxed))
        _deepestGain.store(deepest, std::memory_order_relaxed);
}

} // namespace quorvel::audio
