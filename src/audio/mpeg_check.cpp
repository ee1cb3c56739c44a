#include "audio/mpeg_check.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel::audio {

namespace {

struct FrameHeader {
    int version = 0; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;   // 1, 2 or 3
    int bitrateIndex = 0;
    int sampleRateIndex = 0;
    bool mono = false;
    bool crc = false;
    int sampleRate = 0;
    qint64 length = 0;
    int samples = 0;
};

constexpr int kCheckBitrates[2][3][16] = {
    // MPEG-1: layer I, II, III
    { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0 },
      { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 },
      { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 } },
    // MPEG-2 and 2.5: layer I, II, III
    { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 },
      { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 } },
};

constexpr int kSampleRates[4][3] = {
    { 11025, 12000, 8000 },  // MPEG-2.5
    { 0, 0, 0 },             // reserved
    { 22050, 24000, 16000 }, // MPEG-2
    { 44100, 48000, 32000 }, // MPEG-1
};

// A frame header at p with a known bitrate (free format is not accepted: its frames cannot be
// walked from the header alone).
std::optional<FrameHeader> readHeader(const uchar* p)
{
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return std::nullopt;
    FrameHeader h;
    h.version = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    h.bitrateIndex = p[2] >> 4;
    h.sampleRateIndex = (p[2] >> 2) & 3;
    if (h.version == 1 || layerBits == 0 || h.bitrateIndex == 0 || h.bitrateIndex == 15 || h.sampleRateIndex == 3
        || (p[3] & 3) == 2)
        return std::nullopt;
    h.layer = 4 - layerBits;
    h.crc = (p[1] & 1) == 0;
    h.mono = (p[3] >> 6) == 3;
    const bool mpeg1 = h.version == 3;
    const qint64 bitrate = qint64(kCheckBitrates[mpeg1 ? 0 : 1][h.layer - 1][h.bitrateIndex]) * 1000;
    h.sampleRate = kSampleRates[h.version][h.sampleRateIndex];
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.length = (12 * bitrate / h.sampleRate + padding) * 4;
        h.samples = 384;
    } else if (h.layer == 2 || mpeg1) {
        h.length = 144 * bitrate / h.sampleRate + padding;
        h.samples = 1152;
    } else {
        h.length = 72 * bitrate / h.sampleRate + padding;
        h.samples = 576;
    }
    return h.length >= 4 ? std::optional(h) : std::nullopt;
}

// Frames of one stream keep their version, layer, sample rate and channel count.
bool sameStream(const FrameHeader& a, const FrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.sampleRateIndex == b.sampleRateIndex && a.mono == b.mono;
}

quint32 checkBigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian32(const uchar* p)
{
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

// Length of the ID3v2 tags in front of the stream.
qint64 leadingTagsLength(const uchar* data, qint64 size)
{
    qint64 at = 0;
    while (size - at >= 10 && std::memcmp(data + at, "ID3", 3) == 0) {
        const uchar* p = data + at;
        if ((p[6] | p[7] | p[8] | p[9]) & 0x80)
            break;
        const qint64 body = (qint64(p[6]) << 21) | (qint64(p[7]) << 14) | (qint64(p[8]) << 7) | qint64(p[9]);
        at += 10 + body + ((p[5] & 0x10) ? 10 : 0);
    }
    return std::min(at, size);
}

// Whether everything from `at` on is tags that may follow a stream: an APE tag and/or an ID3v1
// tag of exactly 128 bytes at the very end.
bool onlyTrailingTags(const uchar* data, qint64 at, qint64 size)
{
    if (size - at >= 32 && std::memcmp(data + at, "APETAGEX", 8) == 0) {
        // A header: the tag's items and footer follow, their length in the header.
        const qint64 length = 32 + qint64(littleEndian32(data + at + 12));
        if (length > size - at)
            return false;
        at += length;
    }
    if (at == size)
        return true;
    return size - at == 128 && std::memcmp(data + at, "TAG", 3) == 0;
}

// The byte count the encoder's tag in the first frame states, when it states one, and whether
// that frame is such a tag (it then holds no audio).
struct EncoderTag {
    bool present = false;
    std::optional<qint64> bytes;
};

EncoderTag encoderTag(const uchar* frame, const FrameHeader& h)
{
    EncoderTag tag;
    const qint64 sideInfo = h.version == 3 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    const qint64 xing = 4 + (h.crc ? 2 : 0) + sideInfo;
    if (h.layer == 3 && xing + 16 <= h.length
        && (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
        tag.present = true;
        const quint32 flags = checkBigEndian32(frame + xing + 4);
        if (flags & 0x2)
            tag.bytes = checkBigEndian32(frame + xing + 8 + ((flags & 0x1) ? 4 : 0));
        return tag;
    }
    constexpr qint64 vbri = 4 + 32;
    if (h.layer == 3 && vbri + 18 <= h.length && std::memcmp(frame + vbri, "VBRI", 4) == 0) {
        tag.present = true;
        tag.bytes = checkBigEndian32(frame + vbri + 10);
    }
    return tag;
}

struct MemoryReader {
    const uchar* data = nullptr;
    qint64 size = 0;
    qint64 pos = 0;
};

ssize_t readCheckBytes(void* handle, void* buffer, size_t count)
{
    auto* reader = static_cast<MemoryReader*>(handle);
    const qint64 n = std::clamp<qint64>(reader->size - reader->pos, 0, qint64(count));
    std::memcpy(buffer, reader->data + reader->pos, size_t(n));
    reader->pos += n;
    return ssize_t(n);
}

// Decodes every frame with libmpg123, which is told not to resync: a frame it cannot decode,
// or a stream it would have to search for its next frame in, is an error. Gives the decoded
// sample count per channel.
Result<qint64> decodeAll(const uchar* data, qint64 size, int channels)
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int code = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &code);
    if (!handle)
        return fail(QStringLiteral("mpg123: %1").arg(QString::fromUtf8(mpg123_plain_strerror(code))));
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> owner(handle, [](mpg123_handle* h) { mpg123_delete(h); });
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_NO_RESYNC | MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // Every sample of every frame: the count is compared with the frames that were walked.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS | MPG123_PICTURE, 0.0);
    MemoryReader reader { data, size, 0 };
    if (mpg123_replace_reader_handle(handle, readCheckBytes, nullptr, nullptr) != MPG123_OK
        || mpg123_open_handle(handle, &reader) != MPG123_OK)
        return fail(QStringLiteral("mpg123: %1").arg(QString::fromUtf8(mpg123_strerror(handle))));
    std::vector<uchar> buffer(64 * 1024);
    qint64 decodedBytes = 0;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        decodedBytes += qint64(done);
        if (result == MPG123_DONE)
            break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            return fail(QStringLiteral("frame %1 does not decode: %2")
                            .arg(qint64(mpg123_tellframe(handle)))
                            .arg(QString::fromUtf8(mpg123_strerror(handle))));
    }
    return decodedBytes / qint64(sizeof(float) * size_t(channels));
}

} // namespace

Result<MpegStreamFacts> verifyMpegStream(const uchar* data, qint64 size)
{
    const qint64 start = leadingTagsLength(data, size);
    if (size - start < 4)
        return fail(QStringLiteral("not MPEG audio: no frame"));
    const std::optional<FrameHeader> first = readHeader(data + start);
    if (!first)
        return fail(QStringLiteral("not MPEG audio: no frame header at byte %1").arg(start));

    MpegStreamFacts facts;
    facts.sampleRate = first->sampleRate;
    facts.channels = first->mono ? 1 : 2;
    qint64 at = start;
    qint64 samples = 0;
    while (at < size) {
        const std::optional<FrameHeader> header = size - at >= 4 ? readHeader(data + at) : std::nullopt;
        if (!header || !sameStream(*header, *first)) {
            if (onlyTrailingTags(data, at, size))
                break;
            return fail(QStringLiteral("stray bytes after frame %1, at byte %2").arg(facts.frames).arg(at));
        }
        if (header->length > size - at)
            return fail(QStringLiteral("cut inside frame %1: %2 of its %3 bytes")
                            .arg(facts.frames + 1)
                            .arg(size - at)
                            .arg(header->length));
        ++facts.frames;
        samples += header->samples;
        at += header->length;
    }
    facts.streamBytes = at - start;

    const EncoderTag tag = encoderTag(data + start, *first);
    if (tag.bytes) {
        // The count covers the frames; some encoders count the tags around them too.
        const qint64 stated = *tag.bytes;
        if (stated != facts.streamBytes && stated != size - start && stated != size)
            return fail(QStringLiteral("the encoder's tag counts %1 bytes, the stream has %2")
                            .arg(stated)
                            .arg(facts.streamBytes));
    }
    if (tag.present)
        samples -= first->samples;
    if (samples <= 0)
        return fail(QStringLiteral("not MPEG audio: no audio frames"));

    const Result<qint64> decoded = decodeAll(data, size, facts.channels);
    if (!decoded)
        return fail(decoded.error());
    if (*decoded != samples)
        return fail(QStringLiteral("decoded %1 samples where the frames hold %2").arg(*decoded).arg(samples));
    return facts;
}

} // namespace quorvel::audio
