/*
 * Decodes a compressed source, resamples it when the rates differ, and passes the frames through a
 * ring to a reader on another thread. One side calls fill(), which carries out a pending seek and
 * then produces until the ring is full enough; the other calls peek() and consume(). Read and
 * write positions are absolute engine frames, masked only to index the ring, so a seek simply sets
 * both to its target. Each side publishes its position with a release store that the other
 * acquires. Seeks are matched by a count asked and a count done, and the reader gets nothing in
 * between.
 */
#include "audio/voice_stream.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace quorvel::audio {

namespace {
constexpr qint64 kDecodeFrames = 2048;
// Also the least room fill() works with, so the ring counts as full once fewer than this many
// frames are free.
constexpr qint64 kResampledFrames = 4096;
constexpr qint64 kRingMask = VoiceStream::kRingFrames - 1;
static_assert((VoiceStream::kRingFrames & kRingMask) == 0, "the ring size is a power of two");
// Source frames fed to a resampler before the first frame it must get right: more than half its
// filter at any rate the engine meets.
constexpr qint64 kContextFrames = 192;
// Rates whose common time grid is coarser than this are resampled from a cold start; no rate
// an mp3 or a sound card uses comes near it.
constexpr qint64 kLargestUnit = 4096;

// The engine frame a source frame count ends on.
qint64 toEngineFrames(qint64 frames, qint64 inRate, qint64 outRate)
{
    // Rounds to the nearest frame: 100 frames from 44100 to 48000 Hz are 108.8, which gives 109.
    return (frames * outRate + inRate / 2) / inRate;
}
} // namespace

Result<std::unique_ptr<VoiceStream>> VoiceStream::create(std::shared_ptr<const SourceData> source, int engineRate,
                                                         PlaybackRatio ratio)
{
    auto decoder = Mp3Decoder::open(*source);
    if (!decoder)
        return fail(decoder.error());
    std::unique_ptr<VoiceStream> stream(new VoiceStream);
    const PlaybackRatio r = ratio.reduced();
    // The playback ratio is folded into the two rates, so one resampler does both jobs, and a
    // ratio can make resampling necessary even when source and engine rates agree.
    const qint64 scaledIn = qint64(source->length.sampleRate) * r.numerator;
    const qint64 scaledOut = qint64(engineRate) * r.denominator;
    stream->_inRate = scaledIn;
    stream->_outRate = scaledOut;
    if (scaledIn != scaledOut) {
        auto resampler = Resampler::create(scaledIn, scaledOut);
        if (!resampler)
            return fail(resampler.error());
        stream->_resampler = std::move(resampler.value());
        const qint64 common = std::gcd(scaledIn, scaledOut);
        // The smallest step on which both rates meet: 44100 to 48000 Hz share 300, so 147 source
        // frames make exactly 160 engine frames.
        stream->_unitIn = scaledIn / common;
        stream->_unitOut = scaledOut / common;
        // The context rounded up to whole units, so that priming starts on the shared grid: 192
        // becomes 294 with a unit of 147.
        if (stream->_unitIn <= kLargestUnit)
            stream->_primeFrames = (kContextFrames + stream->_unitIn - 1) / stream->_unitIn * stream->_unitIn;
        stream->_extension = std::make_unique<SignalExtension>();
        stream->_edge.assign(size_t(std::max<qint64>(stream->_primeFrames, 1)) * 2, 0.0f);
        stream->_tail.assign(size_t(SignalExtension::kFitFrames) * 2, 0.0f);
    }
    stream->_decoder = std::move(decoder.value());
    stream->_source = std::move(source);
    stream->_ring.assign(size_t(kRingFrames) * 2, 0.0f);
    stream->_decoded.assign(size_t(kDecodeFrames) * 2, 0.0f);
    stream->_stereo.assign(size_t(kDecodeFrames) * 2, 0.0f);
    stream->_resampled.assign(size_t(kResampledFrames) * 2, 0.0f);
    // Comes last, since it already uses the decoder, the source's length, the resampler and the
    // buffers.
    stream->_seek(0);
    return stream;
}

void VoiceStream::fill(qint64 limit)
{
    // Read before the target, the reverse of the order in requestSeek(), so the target is at least
    // as new as the count. If a newer request slips in between, the next fill() seeks again.
    const quint32 asked = _seekAskedShared.load(std::memory_order_acquire);
    if (asked != _seekHandled) {
        _seek(_seekTarget.load(std::memory_order_acquire));
        _seekHandled = asked;
        // Published only after _seek() has reset the positions; this release is what lets _seek()
        // store them relaxed.
        _seekDone.store(asked, std::memory_order_release);
    }
    limit = std::min(limit, kRingFrames);
    while (!_finished) {
        const qint64 buffered = _writePos.load(std::memory_order_relaxed) - _readPos.load(std::memory_order_acquire);
        if (buffered >= limit)
            break;
        const qint64 room = kRingFrames - buffered;
        if (room < kResampledFrames || !_produceSome(room))
            break;
    }
}

// Replaces the whole of _stereo, so it may be called only when _inCount is 0. Mono is decoded
// aside and then doubled into both channels.
bool VoiceStream::_decode()
{
    if (_inputEnded)
        return false;
    const int channels = _decoder->channels();
    float* target = channels == 2 ? _stereo.data() : _decoded.data();
    const qint64 frames = _decoder->read(target, kDecodeFrames);
    if (frames <= 0) {
        // A damaged frame ends the stream where it stands instead of stalling the voice.
        _inputEnded = true;
        return false;
    }
    if (channels == 1) {
        for (qint64 i = 0; i < frames; ++i)
            _stereo[size_t(2 * i)] = _stereo[size_t(2 * i + 1)] = _decoded[size_t(i)];
    }
    _inOffset = 0;
    _inCount = frames;
    if (_resampler) {
        // Every decoded frame is fed before the input can end, so these are the last ones fed.
        const qint64 capacity = SignalExtension::kFitFrames;
        // Keeps the last 1024 frames: with a full tail and 400 new frames, the newest 624 move to
        // the front and the 400 follow. A batch of 1024 or more replaces the tail entirely.
        const qint64 kept = std::min(_tailCount, capacity - std::min(frames, capacity));
        std::memmove(_tail.data(), _tail.data() + 2 * (_tailCount - kept), size_t(kept) * 2 * sizeof(float));
        const qint64 added = std::min(frames, capacity);
        std::memcpy(_tail.data() + 2 * kept, _stereo.data() + 2 * (frames - added), size_t(added) * 2 * sizeof(float));
        _tailCount = kept + added;
    }
    return true;
}

bool VoiceStream::_produceSome(qint64 room)
{
    if (_resampler)
        return _produceResampled(room);
    if (_inCount == 0)
        _decode();
    const qint64 count = std::min(_inCount, room);
    _write(_stereo.data() + 2 * _inOffset, count);
    _inOffset += count;
    _inCount -= count;
    if (_inputEnded && _inCount == 0)
        _finish(_writePos.load(std::memory_order_relaxed));
    return true;
}

// Feeds the resampler from one place per call: first _edge (made-up frames before the start or
// after the end), then decoded frames, and with neither left an empty input that drains it. False
// means that nothing moved, and ends the fill() pass.
bool VoiceStream::_produceResampled(qint64 room)
{
    if (_edgeCount == 0 && _inCount == 0 && _endOut < 0 && !_decode()) {
        // The end of the source: from here on the resampler hears its continuation, and only
        // the frames up to the source's end are kept.
        _endOut = toEngineFrames(_inPos, _inRate, _outRate);
        if (_primeFrames > 0) {
            _extension->after(_tail.data(), _tailCount, _edge.data(), _primeFrames);
            _edgeOffset = 0;
            _edgeCount = _primeFrames;
        }
    }
    const bool edge = _edgeCount > 0;
    const bool flushing = !edge && _inCount == 0;
    const float* in = edge ? _edge.data() + 2 * _edgeOffset : _stereo.data() + 2 * _inOffset;
    const qint64 available = edge ? _edgeCount : _inCount;
    qint64 consumed = 0;
    const qint64 made = _resampler->process(flushing ? nullptr : in, flushing ? 0 : available, consumed,
                                            _resampled.data(), std::min(room, kResampledFrames));
    if (edge) {
        _edgeOffset += consumed;
        _edgeCount -= consumed;
    } else {
        _inOffset += consumed;
        _inCount -= consumed;
        // Edge frames do not count here, because _inPos follows the source alone and fixes
        // _endOut.
        _inPos += consumed;
    }
    _emit(_resampled.data(), made);
    if ((_endOut >= 0 && _outPos >= _endOut) || (flushing && made == 0)) {
        _finish(_writePos.load(std::memory_order_relaxed));
        return true;
    }
    return made > 0 || consumed > 0 || flushing;
}

// Drops what lies before the wanted frame, which is priming, and what lies past the source's end.
// _outPos still advances by the full count, since it follows the resampler and not the ring.
void VoiceStream::_emit(const float* frames, qint64 count)
{
    const qint64 from = std::max(_outPos, _wanted);
    qint64 to = _outPos + count;
    if (_endOut >= 0)
        to = std::min(to, _endOut);
    if (to > from)
        _write(frames + 2 * (from - _outPos), to - from);
    _outPos += count;
}

void VoiceStream::_finish(qint64 end)
{
    _finished = true;
    _end.store(end, std::memory_order_release);
}

// The caller has checked the room. A block that crosses the ring's end is copied in two pieces,
// and the position is released only after both, so the reader never sees frames still being
// copied.
void VoiceStream::_write(const float* frames, qint64 count)
{
    qint64 pos = _writePos.load(std::memory_order_relaxed);
    while (count > 0) {
        const qint64 at = pos & kRingMask;
        const qint64 piece = std::min(count, kRingFrames - at);
        std::memcpy(_ring.data() + 2 * at, frames, size_t(piece) * 2 * sizeof(float));
        frames += 2 * piece;
        pos += piece;
        count -= piece;
    }
    _writePos.store(pos, std::memory_order_release);
}

void VoiceStream::_seek(qint64 frame)
{
    frame = std::max<qint64>(frame, 0);
    _inOffset = 0;
    _inCount = 0;
    _finished = false;
    _readPos.store(frame, std::memory_order_relaxed);
    _writePos.store(frame, std::memory_order_relaxed);
    _end.store(-1, std::memory_order_relaxed);
    if (_resampler) {
        _seekResampled(frame);
        return;
    }
    // Without a resampler, engine and source frames correspond one to one, so the target needs no
    // conversion.
    _inputEnded = !_decoder->seek(frame) || frame >= _source->length.frames;
    if (_inputEnded)
        _finish(frame);
}

void VoiceStream::_seekResampled(qint64 frame)
{
    _resampler->clear();
    _edgeOffset = 0;
    _edgeCount = 0;
    _tailCount = 0;
    _endOut = -1;
    _wanted = frame;
    if (frame >= toEngineFrames(_source->length.frames, _inRate, _outRate)) {
        _inputEnded = true;
        _finish(frame);
        return;
    }
    // The resampler starts on a frame both rates share, some way before the wanted one, so that
    // it is in its stride by then and its output falls on the frames of the whole source's
    // resample.
    qint64 startIn = frame * _inRate / _outRate;
    _outPos = frame;
    if (_primeFrames > 0) {
        // For frame 1000 from 44100 to 48000 Hz, unit is 6: input starts at 882 - 294 = 588 and
        // output at 960 - 320 = 640, so _emit() drops 360 frames. For frame 0 the input starts at
        // -294, and the extension supplies those frames.
        const qint64 unit = frame / _unitOut;
        startIn = unit * _unitIn - _primeFrames;
        _outPos = unit * _unitOut - _primeFrames / _unitIn * _unitOut;
    }
    _inPos = std::max<qint64>(startIn, 0);
    _inputEnded = !_decoder->seek(_inPos);
    if (startIn < 0 && _decode()) {
        // Nothing comes before the first frame: the resampler hears the source continued
        // backwards instead of a step out of silence.
        _extension->before(_stereo.data(), _inCount, _edge.data(), -startIn);
        _edgeCount = -startIn;
    }
}

// Gives up to maxFrames without taking them, in two spans when they wrap. It is empty during a
// seek or when pos is outside the buffered range.
VoiceStream::Span VoiceStream::peek(qint64 pos, qint64 maxFrames)
{
    Span span;
    if (seekPending())
        return span;
    const qint64 written = _writePos.load(std::memory_order_acquire);
    const qint64 read = _readPos.load(std::memory_order_relaxed);
    if (pos < read || pos >= written)
        return span;
    const qint64 count = std::min(maxFrames, written - pos);
    const qint64 at = pos & kRingMask;
    span.first = _ring.data() + 2 * at;
    span.firstFrames = std::min(count, kRingFrames - at);
    if (span.firstFrames < count) {
        span.second = _ring.data();
        span.secondFrames = count - span.firstFrames;
    }
    return span;
}

void VoiceStream::consume(qint64 pos)
{
    if (seekPending())
        return;
    const qint64 written = _writePos.load(std::memory_order_acquire);
    const qint64 read = _readPos.load(std::memory_order_relaxed);
    // Never beyond what was written nor backwards; the release below hands the room back to
    // fill().
    const qint64 to = std::min(pos, written);
    if (to > read)
        _readPos.store(to, std::memory_order_release);
}

void VoiceStream::requestSeek(qint64 frame)
{
    // A count rather than a flag, so asking for the same frame again is still a new seek. Requests
    // made between two fills merge into one seek to the latest target.
    ++_seekAsked;
    _seekTarget.store(frame, std::memory_order_release);
    _seekAskedShared.store(_seekAsked, std::memory_order_release);
}

// The end is the frame just past the last one, and is unknown until production reaches it.
std::optional<qint64> VoiceStream::endFrame() const
{
    if (seekPending())
        return std::nullopt;
    const qint64 end = _end.load(std::memory_order_acquire);
    if (end < 0)
        return std::nullopt;
    return end;
}

} // namespace quorvel::audio
