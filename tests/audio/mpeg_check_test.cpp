// The proof that bytes are one whole MPEG audio stream: a recording made by the encoder passes,
// with or without tags around it; every way a download goes wrong (cut anywhere, cut on a frame
// boundary, a page of HTML, bytes of something else, a damaged frame header, stray bytes between
// frames) is refused with its reason.
#include "audio/mpeg_check.h"
#include "audio_fixtures.h"

#include <gtest/gtest.h>

namespace quorvel::audio::test {
namespace {

Result<MpegStreamFacts> check(const QByteArray& bytes)
{
    return verifyMpegStream(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}

const QByteArray recording = mp3Bytes(sine(48000 * 2, 48000, 440.0), 48000);

// The offset of the n-th frame, walked from the frame headers of the known-good recording.
qint64 frameOffset(int n)
{
    const auto* data = reinterpret_cast<const uchar*>(recording.constData());
    qint64 at = 0;
    for (int i = 0; i < n; ++i) {
        const int bitrateIndex = data[at + 2] >> 4;
        static const int kbps[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
        at += 144 * kbps[bitrateIndex] * 1000 / 48000 + ((data[at + 2] >> 1) & 1);
    }
    return at;
}

TEST(MpegCheck, AWholeRecordingPassesWithOrWithoutTags)
{
    const Result<MpegStreamFacts> plain = check(recording);
    ASSERT_TRUE(plain.ok()) << plain.error().toStdString();
    EXPECT_EQ(plain->streamBytes, recording.size());
    EXPECT_EQ(plain->sampleRate, 48000);
    EXPECT_EQ(plain->channels, 2);

    QByteArray id3v2("ID3\x04\x00\x00\x00\x00\x00\x0a", 10);
    id3v2 += QByteArray(10, '\0');
    QByteArray id3v1 = "TAG" + QByteArray(125, ' ');
    const Result<MpegStreamFacts> tagged = check(id3v2 + recording + id3v1);
    ASSERT_TRUE(tagged.ok()) << tagged.error().toStdString();
    EXPECT_EQ(tagged->streamBytes, recording.size());
}

TEST(MpegCheck, EveryBrokenDownloadIsRefusedWithItsReason)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason; // the start of the error
    };
    const qint64 tenth = frameOffset(10);
    QByteArray damagedHeader = recording;
    damagedHeader[tenth + 1] = char(0x00);
    QByteArray strayBytes = recording.left(tenth) + QByteArray("\x00\x00\x00", 3) + recording.mid(tenth);
    QByteArray flippedBitrate = recording;
    flippedBitrate[tenth + 2] = char(uchar(flippedBitrate[tenth + 2]) ^ 0x10);
    const Case cases[] = {
        { "cut inside a frame, no length", recording.left(recording.size() / 2 + 7), "cut inside frame" },
        { "cut on a frame boundary", recording.left(tenth), "the encoder's tag counts" },
        { "one byte short", recording.chopped(1), "cut inside frame" },
        { "a page of HTML", "<!DOCTYPE html><html><body>Not found</body></html>", "not MPEG audio" },
        { "empty", QByteArray(), "not MPEG audio" },
        { "bytes of something else", QByteArray(4000, '\x55'), "not MPEG audio" },
        { "a damaged frame header", damagedHeader, "stray bytes after frame 10" },
        { "stray bytes between frames", strayBytes, "stray bytes after frame 10" },
        { "a frame of another length", flippedBitrate, "" },
        { "trailing junk", recording + "<html>", "stray bytes after frame" },
    };
    for (const Case& c : cases) {
        const Result<MpegStreamFacts> checked = check(c.bytes);
        ASSERT_FALSE(checked.ok()) << c.name;
        EXPECT_TRUE(checked.error().startsWith(QString::fromUtf8(c.reason))) << c.name << ": " << checked.error().toStdString();
        EXPECT_FALSE(checked.error().contains(u'\n')) << c.name;
    }
}

} // namespace
} // namespace quorvel::audio::test
