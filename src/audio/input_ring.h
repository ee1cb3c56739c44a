#pragma once
// The input's way from the audio thread to the capture worker: a ring of frames allocated once,
// and beside it a queue of block headers that say which engine frame each block's first frame
// was captured against. The audio thread only copies into it; a block that finds no room is
// dropped and counted, and the reader sees the hole in the stamps.
#include "audio/audio_types.h"
#include "audio/spsc_queue.h"

#include <atomic>
#include <memory>

namespace quorvel::audio {

class InputRing {
public:
    // About 2.7 s at 48 kHz: the worker reads every few milliseconds.
    static constexpr qint64 kFrames = qint64(1) << 17;

    explicit InputRing(int channels);

    int channels() const { return _channels; }

    // Audio thread: copies a block captured against the output frames [stamp, stamp + count).
    // False when there is no room; the block is dropped.
    bool write(FrameCount stamp, const float* frames, int count);

    // Reader: the oldest block, in at most two pieces of the ring; false when none waits.
    struct Block {
        FrameCount stamp = 0;
        const float* first = nullptr;
        qint64 firstFrames = 0;
        const float* second = nullptr;
        qint64 secondFrames = 0;
        qint64 frames() const { return firstFrames + secondFrames; }
    };
    bool peek(Block& block);
    // Reader: the block peeked last may be overwritten.
    void release();

    // Blocks dropped for want of room since the ring was made.
    quint64 dropped() const { return _dropped.load(std::memory_order_relaxed); }

private:
    struct Header {
        FrameCount stamp;
        qint64 at;
        qint64 count;
    };

    int _channels;
    std::unique_ptr<float[]> _samples;
    SpscQueue<Header> _headers;
    qint64 _written = 0; // producer only
    std::atomic<qint64> _released { 0 };
    Header _peeked {};
    bool _hasPeeked = false;
    std::atomic<quint64> _dropped { 0 };
};

} // namespace quorvel::audio
