#include "audio/voice_stream.h"

#include <algorithm>
#include <cstring>

namespace quorvel::audio {

namespace {
constexpr qint64 kDecodeFrames = 2048;
constexpr qint64 kResampledFrames = 4096;
constexpr qint64 kRingMask = VoiceStream::kRingFrames - 1;
static_assert((VoiceStream::kRingFrames & kRingMask) == 0, "the ring size is a power of two");
}

Result<std::unique_ptr<VoiceStream>> VoiceStream::create(std::shared_ptr<const SourceData> source, int engineRate)
{
    auto decoder = Mp3Decoder::open(*source);
    if (!decoder)
        return fail(decoder.error());
    std::unique_ptr<VoiceStream> stream(new VoiceStream);
    stream->_inRate = source->length.sampleRate;
    stream->_outRate = engineRate;
    if (stream->_inRate != engineRate) {
        auto resampler = Resampler::create(stream->_inRate, engineRate);
        if (!resampler)
            return fail(resampler.error());
        stream->_resampler = std::move(resampler.value());
    }
    stream->_decoder = std::move(decoder.value());
    stream->_source = std::move(source);
    stream->_ring.assign(size_t(kRingFrames) * 2, 0.0f);
    stream->_decoded.assign(size_t(kDecodeFrames) * 2, 0.0f);
    stream->_stereo.assign(size_t(kDecodeFrames) * 2, 0.0f);
    stream->_resampled.assign(size_t(kResampledFrames) * 2, 0.0f);
    return stream;
}

void VoiceStream::fill(qint64 limit)
{
    const quint32 asked = _seekAskedShared.load(std::memory_order_acquire);
    if (asked != _seekHandled) {
        _seek(_seekTarget.load(std::memory_order_acquire));
        _seekHandled = asked;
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

bool VoiceStream::_produceSome(qint64 room)
{
    if (_inCount == 0 && !_inputEnded) {
        const int channels = _decoder->channels();
        float* target = channels == 2 ? _stereo.data() : _decoded.data();
        const qint64 frames = _decoder->read(target, kDecodeFrames);
        if (frames <= 0) {
            // A damaged frame ends the stream where it stands instead of stalling the voice.
            _inputEnded = true;
        } else {
            if (channels == 1) {
                for (qint64 i = 0; i < frames; ++i)
                    _stereo[size_t(2 * i)] = _stereo[size_t(2 * i + 1)] = _decoded[size_t(i)];
            }
            _inOffset = 0;
            _inCount = frames;
        }
    }
    if (!_resampler) {
        const qint64 count = std::min(_inCount, room);
        _write(_stereo.data() + 2 * _inOffset, count);
        _inOffset += count;
        _inCount -= count;
    } else {
        const bool flushing = _inputEnded && _inCount == 0;
        qint64 consumed = 0;
        const qint64 made = _resampler->process(flushing ? nullptr : _stereo.data() + 2 * _inOffset,
                                                flushing ? 0 : _inCount, consumed, _resampled.data(),
                                                std::min(room, kResampledFrames));
        _inOffset += consumed;
        _inCount -= consumed;
        _write(_resampled.data(), made);
        if (flushing && made == 0)
            _inCount = 0;
        else if (made == 0 && consumed == 0)
            return false;
        if (!flushing || made > 0)
            return true;
    }
    if (_inputEnded && _inCount == 0) {
        _finished = true;
        _end.store(_writePos.load(std::memory_order_relaxed), std::memory_order_release);
    }
    return true;
}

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
    // The source frame at or just before the wanted engine frame; the part of a frame between
    // them is below one sample of either rate.
    const qint64 native = frame * _inRate / _outRate;
    _inOffset = 0;
    _inCount = 0;
    _inputEnded = !_decoder->seek(native) || native >= _source->length.frames;
    _finished = false;
    if (_resampler)
        _resampler->clear();
    _readPos.store(frame, std::memory_order_relaxed);
    _writePos.store(frame, std::memory_order_relaxed);
    _end.store(-1, std::memory_order_relaxed);
    if (_inputEnded) {
        _finished = true;
        _end.store(frame, std::memory_order_relaxed);
    }
}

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
    const qint64 to = std::min(pos, written);
    if (to > read)
        _readPos.store(to, std::memory_order_release);
}

void VoiceStream::requestSeek(qint64 frame)
{
    ++_seekAsked;
    _seekTarget.store(frame, std::memory_order_release);
    _seekAskedShared.store(_seekAsked, std::memory_order_release);
}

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
