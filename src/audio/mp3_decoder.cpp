#include "audio/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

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

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// True when the stream's Xing/Info header states its byte count and the data holds that many
// bytes: the header's frame count then describes this file, not a longer one it was cut from.
bool infoHeaderMatchesSize(const uchar* data, qint64 size)
{
    qint64 start = 0;
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        const qint64 tagSize = (qint64(data[6] & 0x7f) << 21) | (qint64(data[7] & 0x7f) << 14)
            | (qint64(data[8] & 0x7f) << 7) | qint64(data[9] & 0x7f);
        start = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
    }
    // The header sits in the first frame, after the side information (at most 36 bytes in).
    for (qint64 at = start + 4; at + 16 <= size && at < start + 64; ++at) {
        if (std::memcmp(data + at, "Xing", 4) != 0 && std::memcmp(data + at, "Info", 4) != 0)
            continue;
        const quint32 flags = bigEndian32(data + at + 4);
        if (!(flags & 0x1) || !(flags & 0x2))
            return false;
        const qint64 bytes = bigEndian32(data + at + 12);
        return bytes > 0 && start + bytes <= size;
    }
    return false;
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
        const off_t frames = mpg123_length(handle);
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        if (frames <= 0)
            error = QStringLiteral("no audio frames found");
        else if (mpg123_index(handle, &offsets, &step, &fill) == MPG123_OK && offsets) {
            probe.index.offsets.assign(offsets, offsets + fill);
            probe.index.step = step;
        }
        probe.length = { qint64(frames), int(rate) };
        probe.channels = channels;
    }
    mpg123_delete(handle);
    if (!error.isEmpty())
        return fail(error);
    return probe;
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
