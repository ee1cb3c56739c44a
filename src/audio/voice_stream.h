#pragma once
// The read-ahead of one streaming voice: a decoder and a resampler that fill a ring of stereo
// frames at the engine's rate, and the lock-free hand-over of those frames to the audio thread.
// One producer (the worker thread, or the render call of a manual device) calls fill(); one
// consumer (the mixer) peeks, consumes and requests seeks. Frames are addressed by their
// absolute position in the resampled stream, so a late producer costs silence, never sync.
//
// A resampler never starts or stops cold. After a seek it is fed the real frames before the
// target first; at the start and at the end of the source, where there are none, it is fed the
// source's own continuation (see SignalExtension). Its output grid is anchored to the start of
// the source, so every frame a voice plays is the frame one continuous resample of the whole
// source would give, and two pieces of one recording played end to start join as smoothly.
#include "audio/mp3_decoder.h"
#include "audio/resampler.h"
#include "audio/signal_extension.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::audio {

class VoiceStream {
public:
    static constexpr qint64 kRingFrames = 32768; // about 0.7 s at 48 kHz
    static constexpr qint64 kPrimeFrames = 4096;

    // Allocates everything the stream will ever need; nothing is allocated afterwards. A ratio
    // other than 1 resamples the source as if it had been recorded at its rate × the ratio, so
    // the stream's frames are the frames heard.
    static Result<std::unique_ptr<VoiceStream>> create(std::shared_ptr<const SourceData> source, int engineRate,
                                                       PlaybackRatio ratio = {});

    // Producer: handles a pending seek, then decodes until `limit` frames are buffered (or the
    // ring is full, or the source has ended).
    void fill(qint64 limit = kRingFrames);
    // Makes the stream begin at `frame` (engine rate) instead of its start. Only before the
    // stream is handed to the worker and the mixer: nothing else may touch it yet.
    void startAt(qint64 frame) { _seek(frame); }

    // Consumer: the buffered frames from `pos` on, in at most two pieces of the ring. Frames
    // before `pos` are dropped. Empty while a seek is pending.
    struct Span {
        const float* first = nullptr;
        qint64 firstFrames = 0;
        const float* second = nullptr;
        qint64 secondFrames = 0;
        qint64 frames() const { return firstFrames + secondFrames; }
    };
    Span peek(qint64 pos, qint64 maxFrames);
    // Consumer: frames before `pos` may be overwritten.
    void consume(qint64 pos);
    // Consumer: asks the producer to restart the stream at `frame` (engine rate).
    void requestSeek(qint64 frame);
    // Consumer: the position of the last frame plus one once the producer reached the end.
    std::optional<qint64> endFrame() const;
    // Consumer: true while a requested seek has not been carried out.
    bool seekPending() const { return _seekDone.load(std::memory_order_acquire) != _seekAsked; }

private:
    VoiceStream() = default;
    void _seek(qint64 frame);
    void _seekResampled(qint64 frame);
    // Decodes the next piece of the source into _stereo; false at its end.
    bool _decode();
    void _write(const float* frames, qint64 count);
    // Hands resampled frames on, keeping only those from the seek target to the end.
    void _emit(const float* frames, qint64 count);
    void _finish(qint64 end);
    bool _produceSome(qint64 room);
    bool _produceResampled(qint64 room);

    std::shared_ptr<const SourceData> _source;
    std::unique_ptr<Mp3Decoder> _decoder;
    std::unique_ptr<Resampler> _resampler; // none when the rates are equal
    std::unique_ptr<SignalExtension> _extension;
    // The rates the resampler converts between: the source's and the engine's, each scaled by one
    // side of the playback ratio.
    qint64 _inRate = 0;
    qint64 _outRate = 0;

    std::vector<float> _ring;
    std::vector<float> _decoded;  // native channels
    std::vector<float> _stereo;   // decoded input as stereo
    std::vector<float> _resampled;
    qint64 _inOffset = 0;
    qint64 _inCount = 0;
    bool _inputEnded = false;
    bool _finished = false;
    quint32 _seekHandled = 0; // producer's copy

    // The resampler's side. Its input starts on a frame whose time is a whole number of frames
    // at both rates, `_primeFrames` (at the source's rate) before the frame it is needed for.
    qint64 _unitIn = 1;
    qint64 _unitOut = 1;
    qint64 _primeFrames = 0;
    std::vector<float> _edge;  // the continuation fed before the start or after the end
    qint64 _edgeOffset = 0;
    qint64 _edgeCount = 0;
    std::vector<float> _tail;  // the last frames fed, to continue from at the end
    qint64 _tailCount = 0;
    qint64 _inPos = 0;     // source frame of the next real frame fed
    qint64 _outPos = 0;    // engine frame of the next frame out of the resampler
    qint64 _wanted = 0;    // the first engine frame kept
    qint64 _endOut = -1;   // the engine frame after the last one, once the input has ended

    alignas(64) std::atomic<qint64> _writePos { 0 };
    alignas(64) std::atomic<qint64> _readPos { 0 };
    std::atomic<qint64> _end { -1 };
    std::atomic<qint64> _seekTarget { 0 };
    std::atomic<quint32> _seekAskedShared { 0 };
    std::atomic<quint32> _seekDone { 0 };
    quint32 _seekAsked = 0; // consumer's copy
};

} // namespace quorvel::audio
