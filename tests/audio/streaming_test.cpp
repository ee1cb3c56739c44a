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
    const Case cases[] = { { 44100, 44100 * 2 + 123 }, { 48000, 48000 + 1 }, { 44100, 1000 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const QByteArray bytes = mp3Bytes(sine(c.frames, c.rate, 440.0), c.rate);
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
        for (qint64 n; (n = (*decoder)->read(buffer.data(), 4096)) > 0;)
            total += n;
        EXPECT_EQ(total, c.frames);
    }
}

TEST(AudioStreaming, ACutFileIsMeasuredByItsFramesNotItsTag)
{
    const qint64 frames = 44100 * 4;
    QByteArray bytes = mp3Bytes(sine(frames, 44100, 440.0), 44100);
    bytes.truncate(bytes.size() / 2);
    const auto loaded = loadSourceFromMemory(bytes, 48000);
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    const qint64 length = (*loaded)->length.frames;
    EXPECT_GT(length, frames / 3);
    EXPECT_LT(length, frames * 2 / 3);
    auto decoder = Mp3Decoder::open(**loaded);
    ASSERT_TRUE(decoder.ok());
    std::vector<float> buffer(4096 * 2);
    qint64 total = 0;
    for (qint64 n; (n = (*decoder)->read(buffer.data(), 4096)) > 0;)
        total += n;
    // The frames are counted by a scan; the decoder's own start delay, which the cut tag no
    // longer accounts for, is the only difference.
    EXPECT_LE(total, length);
    EXPECT_GE(total, length - 1152);
}

TEST(AudioStreaming, AVoicePlaysTheResampledLengthThenEnds)
{
    ManualEngine e;
    const qint64 frames = 44100 + 441;
    const SourceHandle source = e.load(mp3Bytes(sine(frames, 44100, 441.0), 44100));
    ASSERT_EQ(e.engine->length(source)->frames, frames);
    EXPECT_NEAR(e.engine->length(source)->seconds(), 1.01, 1e-9);
    const VoiceHandle voice = e.engine->play(source);
    qint64 last = 0;
    while (e.engine->isPlaying(voice)) {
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
    auto run = [&] {
        ManualEngine e;
        const SourceHandle source = e.load(bytes);
        Pcm out;
        const VoiceHandle voice = e.engine->play(source, 0.8f);
        for (int size : { 256, 100, 1000, 4096, 7 }) {
            const Pcm part = e.render(size);
            out.insert(out.end(), part.begin(), part.end());
        }
        e.engine->seekFrames(voice, 96000);
        e.engine->play(source, 0.3f);
        const Pcm part = e.render(20000);
        out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Pcm first = run();
    const Pcm second = run();
    ASSERT_EQ(first.size(), second.size());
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
    EXPECT_EQ(e.engine->positionFrames(voice), 3 * 48000 + 4800);
    float loudest = 0.0f;
    for (size_t i = 2000; i < after.size(); ++i)
        loudest = std::max(loudest, std::abs(after[i]));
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
        EXPECT_FALSE(result.error().isEmpty());
    }
    const auto missing = finish(e.engine->loadFile(dir.filePath("missing.mp3")));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains("missing.mp3"));
    EXPECT_EQ(e.engine->sourceCount(), 1);
}

} // namespace
} // namespace quorvel::audio::test
