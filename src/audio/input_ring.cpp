/*
 * Hands blocks of interleaved input from one writer to one reader. The writer copies the samples
 * and then queues a header; the reader peeks at the oldest block in place and releases it, which
 * gives its frames back to the writer. Until that release, peek returns the same block again.
 */
#include "audio/input_ring.h"

#include <algorithm>
#include <cstring>

namespace quorvel::audio {

namespace {
constexpr qint64 kRingMask = InputRing::kFrames - 1;
static_assert((InputRing::kFrames & kRingMask) == 0, "the ring size is a power of two");
} // namespace

InputRing::InputRing(int channels)
    : _channels(std::max(channels, 1))
    , _samples(std::make_unique<float[]>(size_t(kFrames) * size_t(_channels)))
    , _headers(1024)
{
    std::fill(_samples.get(), _samples.get() + kFrames * _channels, 0.0f);
}

bool InputRing::write(FrameCount stamp, const float* frames, int count)
{
    if (count <= 0)
        return true;
    const qint64 free = kFrames - (_written - _released.load(std::memory_order_acquire));
    if (count > free || _headers.freeSpace() == 0) {
        _dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const qint64 at = _written & kRingMask;
    // A block that crosses the end is split: at position 131000 of 131072, 256 frames become 72 at
    // the end and 184 at the beginning.
    const qint64 first = std::min<qint64>(count, kFrames - at);
    std::memcpy(_samples.get() + at * _channels, frames, size_t(first * _channels) * sizeof(float));
    if (first < count)
        std::memcpy(_samples.get(), frames + first * _channels, size_t((count - first) * _channels) * sizeof(float));
    _written += count;
    // Queued after the copy, so a header never announces samples that are not there yet.
    _headers.push(Header { stamp, at, count });
    return true;
}

bool InputRing::peek(Block& block)
{
    if (!_hasPeeked) {
        if (!_headers.pop(_peeked))
            return false;
        _hasPeeked = true;
    }
    block.stamp = _peeked.stamp;
    block.first = _samples.get() + _peeked.at * _channels;
    block.firstFrames = std::min(_peeked.count, kFrames - _peeked.at);
    block.second = block.firstFrames < _peeked.count ? _samples.get() : nullptr;
    block.secondFrames = _peeked.count - block.firstFrames;
    return true;
}

void InputRing::release()
{
    if (!_hasPeeked)
        return;
    _hasPeeked = false;
    _released.fetch_add(_peeked.count, std::memory_order_release);
}

} // namespace quorvel::audio
