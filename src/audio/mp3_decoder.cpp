#include "audio/mp3_decoder.h"

#include "audio/mp3_stream_info.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel::audio {

namespace {

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

ssize_t readBytes(void* handle, void* buffer, size_t count)
{
    auto* r = static_cast<Mp3MemoryReader*>(handle);
    const qint64 n = std::clamp<qint64>(r->size - r->pos, 0, qint64(count));
    std::memcpy(buffer, r->data + r->pos, size_t(n));
    r->pos += n;
    return ssize_t(n);
}

off_t seekBytes(void* handle, off_t offset, int whence)
{
    auto* r = static_cast<Mp3MemoryReader*>(handle);
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += r->pos;
    else if (whence == SEEK_END)
        target += r->size;
    if (target < 0 || target > r->size)
        return -1;
    r->pos = target;
    return off_t(target);
}

// True when the stream's Xing/Info header states its byte count and the data holds that many
// bytes: the header's frame count then describes this file, not a longer one it was cut from.
bool infoHeaderMatchesSize(const uchar* data, qint64 size)
{
    const qint64 start = id3TagBytes(data, size);
    const auto bytes = infoHeaderBytes(data, size, start);
    return bytes && start + *bytes <= size;
}

QString describe(mpg123_handle* handle, int code)
{
    return QString::fromUtf8(handle ? mpg123_strerror(handle) : mpg123_plain_strerror(code));
}

} // namespace

Mp3Decoder::~Mp3Decoder()
{
    if (_handle)
        mpg123_delete(_handle);
}

Result<mpg123_handle_struct*> Mp3Decoder::_openHandle(Mp3MemoryReader& reader)
{
    initLibrary();
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (!handle)
        return fail(QStringLiteral("mpg123: %1").arg(describe(nullptr, code)));
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // Tags are of no use here; skipping them keeps a load from allocating for pictures.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_PICTURE, 0.0);
    if (mpg123_replace_reader_handle(handle, readBytes, seekBytes, nullptr) != MPG123_OK
        || mpg123_open_handle(handle, &reader) != MPG123_OK) {
        const QString why = describe(handle, code);
        mpg123_delete(handle);
        return fail(QStringLiteral("mpg123: %1").arg(why));
    }
    return handle;
}

Result<Mp3Probe> Mp3Decoder::probe(const uchar* data, qint64 size)
{
    Mp3MemoryReader reader { data, size, 0 };
    auto opened = _openHandle(reader);
    if (!opened)
        return fail(opened.error());
    mpg123_handle* handle = *opened;
    Mp3Probe probe;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    QString error;
    long delay = -1;
    long padding = -1;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
        error = QStringLiteral("not an MPEG audio stream");
    } else if (mpg123_getstate(handle, MPG123_ENC_DELAY, &delay, nullptr) == MPG123_OK
               && mpg123_getstate(handle, MPG123_ENC_PADDING, &padding, nullptr) == MPG123_OK && delay >= 0
               && padding >= 0 && infoHeaderMatchesSize(data, size) && mpg123_length(handle) > 0) {
        // The encoder's tag gives the exact frame count, delay and padding: the length is known
        // from the first frame, and the rest of the file is not touched until it is played.
        // Decoders then index the stream as they go.
        probe.length = { qint64(mpg123_length(handle)), int(rate) };
        probe.channels = channels;
        mpg123_delete(handle);
        return probe;
    } else if (mpg123_scan(handle) != MPG123_OK) {
        error = QStringLiteral("mpg123: %1").arg(describe(handle, 0));
    }
    if (error.isEmpty()) {
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (mpg123_index(handle, &offsets, &step, &fill) == MPG123_OK && offsets) {
            probe.index.offsets.assign(offsets, offsets + fill);
            probe.index.step = step;
        }
        const qint64 counted = mpg123_length(handle);
        const std::optional<qint64> frames = counted > 0 ? _decodedEnd(data, size, probe.index, counted, channels) : std::nullopt;
        if (!frames || *frames <= 0)
            error = QStringLiteral("no audio frames found");
        probe.length = { frames.value_or(0), int(rate) };
        probe.channels = channels;
    }
    mpg123_delete(handle);
    if (!error.isEmpty()) {
        // A file that yields no audio because it was cut short says so rather than what the
        // decoder made of the stub.
        if (const auto truncated = truncationOf(data, size))
            return fail(*truncated);
        return fail(error);
    }
    return probe;
}

std::optional<qint64> Mp3Decoder::_decodedEnd(const uchar* data, qint64 size, const Mp3Index& index, qint64 counted,
                                              int channels)
{
    // What the scan counted is not always what a voice's decoder gives: when the encoder's tag
    // describes a longer file than this one, the scan drops the tag's timing, while a decoder
    // that reads the file from its start still leaves out the tag's start delay. So the last
    // frames are decoded as a voice's decoder would (a fresh one, over the scan's index) and
    // counted; a voice plays exactly this many frames.
    Mp3MemoryReader reader { data, size, 0 };
    auto opened = _openHandle(reader);
    if (!opened)
        return std::nullopt;
    mpg123_handle* handle = *opened;
    if (!index.offsets.empty()) {
        auto offsets = index.offsets;
        mpg123_set_index(handle, offsets.data(), index.step, offsets.size());
    }
    std::optional<qint64> end;
    long rate = 0;
    int format = 0;
    int encoding = 0;
    const off_t from = mpg123_getformat(handle, &rate, &format, &encoding) == MPG123_OK
        ? mpg123_seek(handle, off_t(std::max<qint64>(counted - 32 * 1152, 0)), SEEK_SET)
        : -1;
    if (from >= 0) {
        std::vector<float> buffer(size_t(1152) * 4 * size_t(channels));
        end = qint64(from);
        for (;;) {
            size_t done = 0;
            const int code = mpg123_read(handle, buffer.data(), buffer.size() * sizeof(float), &done);
            *end += qint64(done / (sizeof(float) * size_t(channels)));
            if (code == MPG123_DONE || (done == 0 && code != MPG123_NEW_FORMAT))
                break;
        }
    }
    mpg123_delete(handle);
    return end;
}

Result<std::unique_ptr<Mp3Decoder>> Mp3Decoder::open(const SourceData& source)
{
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder);
    decoder->_reader = { source.data, source.size, 0 };
    auto opened = _openHandle(decoder->_reader);
    if (!opened)
        return fail(opened.error());
    decoder->_handle = *opened;
    decoder->_length = source.length;
    decoder->_channels = source.channels;
    if (!source.index.offsets.empty()) {
        auto offsets = source.index.offsets;
        mpg123_set_index(decoder->_handle, offsets.data(), source.index.step, offsets.size());
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder->_handle, &rate, &channels, &encoding) != MPG123_OK
        || encoding != MPG123_ENC_FLOAT_32 || channels != source.channels)
        return fail(QStringLiteral("mpg123: unexpected output format"));
    return decoder;
}

qint64 Mp3Decoder::read(float* out, qint64 maxFrames)
{
    // The decoder would give the same frames, but capping at the probed length makes the
    // stream end exactly where its length says, whatever trails the last frame.
    const qint64 wanted = std::min(maxFrames, _length.frames - _position);
    if (wanted <= 0)
        return 0;
    size_t done = 0;
    const size_t bytesPerFrame = sizeof(float) * size_t(_channels);
    int code = mpg123_read(_handle, out, size_t(wanted) * bytesPerFrame, &done);
    if (code == MPG123_NEW_FORMAT && done == 0)
        code = mpg123_read(_handle, out, size_t(wanted) * bytesPerFrame, &done);
    const qint64 frames = qint64(done / bytesPerFrame);
    if (frames == 0 && code != MPG123_OK && code != MPG123_DONE && code != MPG123_NEW_FORMAT)
        return -1;
    _position += frames;
    return frames;
}

bool Mp3Decoder::seek(qint64 frame)
{
    frame = std::clamp<qint64>(frame, 0, _length.frames);
    if (frame >= _length.frames) {
        _position = frame;
        return true;
    }
    const off_t at = mpg123_seek(_handle, off_t(frame), SEEK_SET);
    if (at < 0)
        return false;
    _position = qint64(at);
    return true;
}

} // namespace quorvel::audio
