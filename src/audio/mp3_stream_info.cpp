/*
 * Works out from a file's leading bytes where the first MPEG frame begins and how many bytes ought
 * to follow. truncationOf ties the parts together: the tag length becomes the offset at which the
 * encoder header is searched for and the frame header is parsed. The functions keep no state, and
 * mpegFrameBytes takes no size, so its caller checks the bounds first.
 */
#include "audio/mp3_stream_info.h"

#include <cstring>

namespace quorvel::audio {

namespace {

quint32 bigEndian32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Kilobits per second by bitrate index 1 to 14.
constexpr int kBitrates[5][14] = {
    { 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // MPEG-1 layer I
    { 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },    // MPEG-1 layer II
    { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },     // MPEG-1 layer III
    { 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },    // MPEG-2 and 2.5 layer I
    { 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },         // MPEG-2 and 2.5 layers II, III
};
constexpr int kRates[3] = { 44100, 48000, 32000 };

} // namespace

qint64 id3TagBytes(const uchar* data, qint64 size)
{
    if (size < 10 || std::memcmp(data, "ID3", 3) != 0)
        return 0;
    // Each length byte carries seven bits: 00 00 02 01 means 2 * 128 + 1 = 257, so the tag takes
    // 267 bytes, or 277 with a footer.
    const qint64 body = (qint64(data[6] & 0x7f) << 21) | (qint64(data[7] & 0x7f) << 14) | (qint64(data[8] & 0x7f) << 7)
        | qint64(data[9] & 0x7f);
    return 10 + body + ((data[5] & 0x10) ? 10 : 0);
}

std::optional<qint64> mpegFrameBytes(const uchar* header)
{
    if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0)
        return std::nullopt;
    const int version = (header[1] >> 3) & 3; // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
    const int layer = (header[1] >> 1) & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = header[2] >> 4;
    const int rateIndex = (header[2] >> 2) & 3;
    const int padding = (header[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const qint64 bitrate = qint64(kBitrates[table][bitrateIndex - 1]) * 1000;
    const qint64 rate = kRates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));
    if (layer == 3)
        return (12 * bitrate / rate + padding) * 4;
    const qint64 perFrame = (layer == 1 && !mpeg1) ? 72 : 144;
    // At 128 kbit/s and 44100 Hz, MPEG-1 layer III gives 144 * 128000 / 44100 = 417 bytes, or 418
    // with padding.
    return perFrame * bitrate / rate + padding;
}

std::optional<qint64> infoHeaderBytes(const uchar* data, qint64 size, qint64 start)
{
    // The header sits in the first frame, after the side information (at most 36 bytes in).
    for (qint64 at = start + 4; at + 16 <= size && at < start + 64; ++at) {
        if (std::memcmp(data + at, "Xing", 4) != 0 && std::memcmp(data + at, "Info", 4) != 0)
            continue;
        const quint32 flags = bigEndian32(data + at + 4);
        // Both flags are required because the fixed offset 12 below holds the byte count only when
        // a frame count precedes it.
        if (!(flags & 0x1) || !(flags & 0x2))
            return std::nullopt;
        // The frame count comes first, then the byte count.
        const qint64 bytes = bigEndian32(data + at + 12);
        return bytes > 0 ? std::optional<qint64>(bytes) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> truncationOf(const uchar* data, qint64 size)
{
    const qint64 start = id3TagBytes(data, size);
    if (start > size)
        return QStringLiteral("the file is cut short: it ends inside its ID3 tag, after %1 of the tag's %2 bytes")
            .arg(size).arg(start);
    // The stated count starts at the first frame, so the tag is added: 267 tag bytes and a count
    // of 5000 call for 5267.
    if (const auto bytes = infoHeaderBytes(data, size, start); bytes && start + *bytes > size)
        return QStringLiteral("the file is cut short: %1 of its %2 bytes are there")
            .arg(size).arg(start + *bytes);
    if (start + 4 <= size) {
        if (const auto frame = mpegFrameBytes(data + start); frame && start + *frame > size)
            return QStringLiteral("the file is cut short: it ends inside its first audio frame");
    }
    return std::nullopt;
}

} // namespace quorvel::audio
