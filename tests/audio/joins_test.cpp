// Pieces of one recording played end to start. On a device that runs at the recordings' rate
// the join is the recording itself; where the device cannot, each piece's resampler is primed
// so that the join is as smooth as one continuous resample.
#include "audio_fixtures.h"

#include "audio/resampler.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <cmath>

namespace quorvel::audio::test {
namespace {

constexpr int kContentRate = 44100;
// One second: a whole number of frames at 48 kHz too, so that the second piece starts exactly
// where a continuous resample would have it.
constexpr qint64 kPiece = 44100;

struct Pieces {
    QByteArray first;
    QByteArray second;
};

// A 1 kHz tone at half scale, cut in two and encoded as two files.
const Pieces& tonePieces()
{
    static const Pieces pieces = [] {
        const Pcm tone = sine(2 * kPiece, kContentRate, 1000.0);
        const auto half = tone.begin() + 2 * kPiece;
        return Pieces { mp3Bytes(Pcm(tone.begin(), half), kContentRate), mp3Bytes(Pcm(half, tone.end()), kContentRate) };
    }();
    return pieces;
}

// The largest second difference of the left channel over frames [from, to): a join that
// clicks shows up here long before it can be heard as a level change.
double secondDifferencePeak(const Pcm& pcm, qint64 from, qint64 to)
{
    double result = 0.0;
    for (qint64 i = std::max<qint64>(from, 1); i < std::min<qint64>(to, qint64(pcm.size() / 2) - 1); ++i)
        result = std::max(result, std::abs(double(pcm[size_t(2 * i + 2)]) - 2.0 * pcm[size_t(2 * i)] + pcm[size_t(2 * i - 2)]));
    return result;
}

// An engine started at 48 kHz on a manual device that can also run at the given rates.
struct Engine {
    explicit Engine(std::vector<int> otherRates = {})
    {
        auto manual = std::make_unique<ManualDevice>(std::move(otherRates));
        device = manual.get();
        engine = std::make_unique<AudioEngine>(std::move(manual));
        EXPECT_TRUE(engine->init({ 48000, 256 }).ok());
    }
    SourceHandle load(const QByteArray& bytes)
    {
        const auto loaded = finish(engine->loadMemory(bytes));
        EXPECT_TRUE(loaded.ok()) << loaded.error().toStdString();
        return loaded.ok() ? *loaded : SourceHandle {};
    }
    // Plays the two pieces end to start and renders both.
    Pcm playPieces()
    {
        const SourceHandle first = load(tonePieces().first);
        const SourceHandle second = load(tonePieces().second);
        const FrameCount start = engine->frameClock();
        engine->playAt(first, start);
        const FrameCount join = start + *joinFrame(first);
        engine->playAt(second, join);
        const auto out = device->render(int(2 * (join - start)));
        return Pcm(out.begin(), out.end());
    }
    // The first piece's length at the engine's rate.
    std::optional<FrameCount> joinFrame(SourceHandle first) const
    {
        const auto length = engine->length(first);
        if (!length)
            return std::nullopt;
        return length->frames * engine->sampleRate() / length->sampleRate;
    }

    ManualDevice* device = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

TEST(AudioJoins, AJoinAtAnotherRateIsAsSmoothAsOneContinuousResample)
{
    Engine e; // 48 kHz only
    const Pcm out = e.playPieces();
    ASSERT_EQ(e.engine->sampleRate(), 48000);
    const qint64 join = 48000;
    ASSERT_EQ(qint64(out.size() / 2), 2 * join);
    // The same two decoded pieces resampled as one signal. The coding of each piece leaves a
    // little roughness at its cut of its own; the engine must add nothing to it.
    Pcm pieces = decodeNative(tonePieces().first);
    const Pcm second = decodeNative(tonePieces().second);
    pieces.insert(pieces.end(), second.begin(), second.end());
    const Pcm continuous = Resampler::resampleAll(pieces, kContentRate, 48000);
    const double inside = secondDifferencePeak(out, 2000, join - 2000);
    const double atJoin = secondDifferencePeak(out, join - 2000, join + 2000);
    const double continuousAtJoin = secondDifferencePeak(continuous, join - 2000, join + 2000);
    EXPECT_GT(inside, 0.008);
    EXPECT_LT(atJoin, 1.05 * continuousAtJoin) << "inside " << inside;
    double difference = 0.0;
    for (qint64 i = join - 2000; i < join + 2000; ++i)
        difference = std::max(difference, double(std::abs(out[size_t(2 * i)] - continuous[size_t(2 * i)])));
    EXPECT_LT(difference, 1e-3);
}

TEST(AudioJoins, AfterASeekTheResamplerIsAlreadyInStride)
{
    Engine e;
    const SourceHandle first = e.load(tonePieces().first);
    const VoiceHandle voice = e.engine->play(first);
    e.device->render(512);
    e.engine->seekFrames(voice, 30001);
    const auto out = e.device->render(2000);
    const Pcm continuous = Resampler::resampleAll(decodeNative(tonePieces().first), kContentRate, 48000);
    // The voice fades out where it was and in where it lands, keeping time meanwhile; from the
    // end of the fades it plays the continuous resample's frames.
    double difference = 0.0;
    for (size_t i = 2 * 2 * Fade::kFrames; i < out.size(); i += 2)
        difference = std::max(difference, double(std::abs(out[i] - continuous[size_t(2 * 30001) + i])));
    EXPECT_LT(difference, 1e-4);
}

TEST(AudioJoins, TheDeviceRunsAtTheRateEveryRecordingShares)
{
    struct Case {
        const char* name;
        std::vector<int> deviceRates; // besides the 48 kHz it starts at
        std::vector<int> recordingRates;
        int expected;
    };
    const Case cases[] = {
        { "44.1 kHz recordings, a device that offers 44.1 kHz", { 44100 }, { 44100, 44100 }, 44100 },
        { "44.1 kHz recordings, a device that offers only 48 kHz", {}, { 44100, 44100 }, 48000 },
        { "recordings at two rates", { 44100 }, { 44100, 48000 }, 48000 },
        { "48 kHz recordings after 44.1 kHz ones", { 44100 }, { 48000 }, 48000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e(c.deviceRates);
        // Sounds kept decoded (the metronome's) do not decide the rate but follow it.
        const SourceHandle click = e.load(wavBytes(constant(480, 0.25f), 48000));
        std::vector<SourceHandle> recordings;
        for (const int rate : c.recordingRates)
            recordings.push_back(e.load(mp3Bytes(sine(rate / 2, rate, 440.0), rate)));
        if (c.recordingRates == std::vector<int> { 48000 }) {
            // A session of 44.1 kHz recordings played and let go first.
            const SourceHandle earlier = e.load(mp3Bytes(sine(4410, 44100, 440.0), 44100));
            e.engine->dispose(recordings.front());
            e.engine->play(earlier);
            e.device->render(8192);
            ASSERT_EQ(e.engine->sampleRate(), 44100);
            e.engine->dispose(earlier);
            recordings.front() = e.load(mp3Bytes(sine(24000, 48000, 440.0), 48000));
        }
        const FrameCount before = e.engine->frameClock();
        const VoiceHandle voice = e.engine->play(recordings.front());
        EXPECT_EQ(e.engine->sampleRate(), c.expected);
        EXPECT_EQ(e.engine->frameClock(), before);
        e.engine->stop(voice);
        e.device->render(512);
        // The click lasts 10 ms at whatever rate the device now runs.
        e.engine->play(click);
        const auto out = e.device->render(2048);
        qint64 sounding = 0;
        for (size_t i = 0; i < out.size(); i += 2)
            sounding += out[i] != 0.0f;
        EXPECT_NEAR(double(sounding), c.expected / 100.0, 2.0);
    }
}

TEST(AudioJoins, AtTheRecordingsRateAJoinIsTheRecordingItself)
{
    Engine e({ 44100 });
    const Pcm out = e.playPieces();
    ASSERT_EQ(e.engine->sampleRate(), kContentRate);
    Pcm expected = decodeNative(tonePieces().first);
    const Pcm second = decodeNative(tonePieces().second);
    expected.insert(expected.end(), second.begin(), second.end());
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

} // namespace
} // namespace quorvel::audio::test
