// Compressed sources: gapless length without decoding, streaming through the resampler, and
// output that depends only on the calls and the render sizes.
#include "audio_fixtures.h"

#include "audio/mp3_decoder.h"
#include "audio/source_loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace quorvel::audio::test {
namespace {

TEST(AudioStreaming, Mp3LengthIsTheEncodersInputLength)
{
    struct Case {
        int rate;
        qint64 frames;
    };
    // None of these lengths is a multiple of the 1152 frames in an MPEG-1 Layer III frame, so a
    // length counted in whole MPEG frames would be wrong: 1000 would come out as at least 1152.
    const Case cases[] = { { 44100, 44100 * 2 + 123 }, { 48000, 48000 + 1 }, { 44100, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const QByteArray bytes = mp3Bytes(sine(c.frames, c.rate, 440.0), c.rate);
        // The second argument is the engine's rate, yet the length is expected in the file's own
        // rate and frames.
        const auto loaded = loadSourceFromMemory(bytes, 48000);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        EXPECT_TRUE((*loaded)->compressed);
        EXPECT_EQ((*loaded)->length.frames, c.frames);
        EXPECT_EQ((*loaded)->length.sampleRate, c.rate);
        // Only the compressed bytes are kept.
        EXPECT_TRUE((*loaded)->pcm.empty());

        // Decoding gives exactly that many frames.
        auto decoder = Mp3Decoder::open(**loaded);
        ASSERT_TRUE(decoder.ok());
        std::vector<float> buffer(4096 * 2);
        qint64 total = 0;
        // read() counts stereo frames, not samples, which is why the buffer holds twice 4096
        // floats.
        for (qint64 n; (n = (*decoder)->read(buffer.data(), 4096)) > 0;)
            total += n;
        EXPECT_EQ(total, c.frames);
    }
}

TEST(AudioStreaming, ACutFileIsAsLongAsTheFramesItPlays)
{
    // A file cut short still carries the encoder's tag of the whole file. Its length is what
    // the decoder gives and what a voice plays, to the frame, wherever the cut falls.
    struct Case {
        const char* name;
        bool variableBitRate;
        double cut; // the part of the bytes kept
    };
    const Case cases[] = {
        { "constant bit rate, cut in half", false, 0.5 },
        { "constant bit rate, cut inside a frame", false, 0.3337 },
        { "variable bit rate, cut in half", true, 0.5 },
        { "variable bit rate, cut near the end", true, 0.93 },
    };
    const qint64 frames = 48000 * 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = mp3Bytes(sine(frames, 48000, 440.0), 48000, c.variableBitRate);
        // The cut is made in bytes, so it can fall anywhere inside an MPEG frame.
        bytes.truncate(qsizetype(double(bytes.size()) * c.cut));
        const auto loaded = loadSourceFromMemory(bytes, 48000);
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        const qint64 length = (*loaded)->length.frames;
        // Bytes and time are not strictly proportional, so the bound leaves a fifth of slack: half
        // of 192000 frames must give more than 76800.
        EXPECT_GT(length, qint64(double(frames) * c.cut * 0.8));
        EXPECT_LT(length, frames);
        EXPECT_EQ(qint64(decodeNative(bytes).size() / 2), length);

        // On an engine at the file's rate the voice plays exactly that many frames.
        ManualEngine e;
        const SourceHandle source = e.load(bytes);
        const VoiceHandle voice = e.engine->play(source);
        // Holds the position read before the latest render, so after the loop it is the start of
        // the render in which the voice ended.
        qint64 last = -1;
        while (e.engine->isPlaying(voice)) {
            last = *e.engine->positionFrames(voice);
            // Large steps stop 512 frames before the end, so a 256-frame render cannot run past
            // it. The rest goes one frame at a time, which makes the end exact.
            e.render(last < length - 512 ? 256 : 1);
            // Keeps a voice that fails to end from looping forever.
            ASSERT_LT(e.engine->frameClock(), frames + 1000);
        }
        // The last frame played has index length - 1.
        EXPECT_EQ(last + 1, length);
    }
}

TEST(AudioStreaming, AFileCutShortSaysSo)
{
    const QByteArray mp3 = mp3Bytes(sine(44100, 44100, 440.0), 44100);
    // An ID3 tag of 2000 bytes in front of the audio.
    QByteArray tagged("ID3\x03\x00\x00\x00\x00\x0f\x50", 10);
    // The last two size bytes of the ID3 header carry seven bits each: 15 * 128 + 80 = 2000. The
    // number of zero bytes added here has to match.
    tagged += QByteArray(2000, '\0') + mp3;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* expected;
    };
    // At 192 kbps and 44100 Hz an MPEG frame takes about 627 bytes, so 200 bytes end inside the
    // first frame, the tag's, and 900 inside the second. The ID3 tag takes 2010 bytes with its
    // header, so 1000 end within it.
    const Case cases[] = {
        { "cut inside the encoder's tag frame", mp3.left(200), "cut short" },
        { "cut inside the first audio frame", mp3.left(900), "cut short" },
        { "cut inside the ID3 tag", tagged.left(1000), "cut short" },
        { "cut inside a wav header", wavBytes(constant(1000, 0.5f), 44100).left(30), "cut short" },
        { "text", QByteArray(5000, 'x'), "not an MPEG audio stream" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = loadSourceFromMemory(c.bytes, 48000);
        ASSERT_FALSE(loaded.ok());
        EXPECT_TRUE(loaded.error().contains(c.expected)) << loaded.error().toStdString();
    }
}

TEST(AudioStreaming, AVoicePlaysTheResampledLengthThenEnds)
{
    ManualEngine e;
    // 44541 frames at 44100 Hz last 1.01 s, which makes 48480 frames at the engine's 48000 Hz.
    const qint64 frames = 44100 + 441;
    const SourceHandle source = e.load(mp3Bytes(sine(frames, 44100, 441.0), 44100));
    ASSERT_EQ(e.engine->length(source)->frames, frames);
    EXPECT_NEAR(e.engine->length(source)->seconds(), 1.01, 1e-9);
    const VoiceHandle voice = e.engine->play(source);
    qint64 last = 0;
    while (e.engine->isPlaying(voice)) {
        // Positions count engine frames, not source frames. They are read at multiples of 256, so
        // an end at 48480 gives 189 * 256 = 48384 as the last one.
        last = *e.engine->positionFrames(voice);
        e.render(256);
        ASSERT_LT(e.engine->frameClock(), 60000);
    }
    // 1.01 s at 48 kHz, within the last block.
    EXPECT_GT(last, 48480 - 256);
    EXPECT_LE(last, 48480 + 2);
}

TEST(AudioStreaming, OutputIsTheSameWhateverTheThreadsDo)
{
    const QByteArray bytes = mp3Bytes(sine(44100 * 3, 44100, 330.0), 44100);
    // Each run builds its own engine, so the two share only the encoded bytes.
    auto run = [&] {
        ManualEngine e;
        const SourceHandle source = e.load(bytes);
        Pcm out;
        const VoiceHandle voice = e.engine->play(source, 0.8f);
        // Sizes above, below and off the 256-frame block make renders start and end in the middle
        // of blocks.
        for (int size : { 256, 100, 1000, 4096, 7 }) {
            const Pcm part = e.render(size);
            out.insert(out.end(), part.begin(), part.end());
        }
        // Two seconds into a three-second recording, which leaves 48000 frames: the voice still
        // sounds through the 20000 rendered next, mixed with the second one.
        e.engine->seekFrames(voice, 96000);
        e.engine->play(source, 0.3f);
        const Pcm part = e.render(20000);
        out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Pcm first = run();
    const Pcm second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without tolerance; a difference in one sample fails.
    EXPECT_TRUE(first == second);
}

TEST(AudioStreaming, SeekInAStreamKeepsTimeAndSound)
{
    ManualEngine e;
    const SourceHandle source = e.load(mp3Bytes(sine(44100 * 4, 44100, 441.0), 44100));
    const VoiceHandle voice = e.engine->play(source);
    e.render(1024);
    e.engine->seek(voice, 3.0);
    const Pcm after = e.render(4800);
    // The seek lands before the first frame of the next render, so the position is 144000 + 4800 =
    // 148800.
    EXPECT_EQ(e.engine->positionFrames(voice), 3 * 48000 + 4800);
    float loudest = 0.0f;
    // Index 2000 is frame 1000, as the samples are interleaved stereo. The 3800 frames left hold
    // about 35 periods of the tone, enough to meet its crest.
    for (size_t i = 2000; i < after.size(); ++i)
        loudest = std::max(loudest, std::abs(after[i]));
    // A wide tolerance, because mp3 coding does not keep the amplitude exactly.
    EXPECT_NEAR(loudest, 0.5f, 0.05f);
}

TEST(AudioStreaming, FilesAreLoadedAndFailuresNamed)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.mp3");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mp3Bytes(sine(44100, 44100, 440.0), 44100));
    file.close();
    ManualEngine e;
    const auto loaded = finish(e.engine->loadFile(good));
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    EXPECT_EQ(e.engine->length(*loaded)->frames, 44100);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "empty", QByteArray() },
        { "text", QByteArray(5000, 'x') },
        { "broken wav", QByteArray("RIFF\x10\0\0\0WAVEjunk", 16) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = finish(e.engine->loadMemory(c.bytes));
        EXPECT_FALSE(result.ok());
        // Only the presence of a reason is required, not its wording.
        EXPECT_FALSE(result.error().isEmpty());
    }
    const auto missing = finish(e.engine->loadFile(dir.filePath("missing.mp3")));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains("missing.mp3"));
    // Just the good file is registered; the four failed loads leave no source behind.
    EXPECT_EQ(e.engine->sourceCount(), 1);
}

} // namespace
} // namespace quorvel::audio::test
