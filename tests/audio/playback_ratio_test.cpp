// Voices played at a ratio (an orchestra tuned away from A = 440): the pitch and the length
// change together, by the ratio, for streamed and for decoded sources alike.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::audio::test {
namespace {

// The frequency of a steady sine in the left channel of frames [from, to), from its rising zero
// crossings (interpolated between samples), so that a few hundred periods give it to a few
// parts in a million.
double measuredHz(const Pcm& pcm, qint64 from, qint64 to)
{
    std::optional<double> first;
    double last = 0.0;
    int periods = -1;
    for (qint64 i = from + 1; i < to; ++i) {
        const float before = pcm[size_t(2 * (i - 1))];
        const float now = pcm[size_t(2 * i)];
        if (before < 0.0f && now >= 0.0f) {
            const double at = double(i - 1) + double(-before) / double(now - before);
            if (!first)
                first = at;
            last = at;
            ++periods;
        }
    }
    return first && periods > 0 ? periods * double(kRate) / (last - *first) : 0.0;
}

struct Played {
    qint64 frames = 0;
    double hz = 0.0;
};

// Plays the source at the ratio to its end and gives how long it sounded and at what pitch.
Played playToTheEnd(ManualEngine& e, SourceHandle source, PlaybackRatio ratio)
{
    const VoiceHandle voice = e.engine->playAt(source, e.engine->frameClock(), 1.0f, VoiceStart {}, ratio);
    Pcm out;
    qint64 lastPosition = 0;
    while (e.engine->isPlaying(voice)) {
        lastPosition = e.engine->positionFrames(voice).value_or(lastPosition);
        const Pcm block = e.render(kBlock);
        out.insert(out.end(), block.begin(), block.end());
        if (out.size() > size_t(20 * kRate))
            break;
    }
    qint64 sounding = qint64(out.size() / 2);
    while (sounding > 0 && out[size_t(2 * sounding - 2)] == 0.0f)
        --sounding;
    // The middle of the sound, clear of the ramps at both ends.
    return { sounding, measuredHz(out, sounding / 4, sounding * 3 / 4) };
}

TEST(AudioPlaybackRatio, EveryTuningChangesPitchAndLengthByItsRatio)
{
    constexpr qint64 kFrames = 96000;
    constexpr double kToneHz = 1000.0;
    const Pcm tone = sine(kFrames, kRate, kToneHz);
    const QByteArray streamed = mp3Bytes(tone, kRate);
    const QByteArray decoded = wavBytes(tone, kRate);
    for (int hz = 436; hz <= 446; ++hz) {
        for (const bool compressed : { true, false }) {
            SCOPED_TRACE(QStringLiteral("A = %1 Hz, %2").arg(hz).arg(compressed ? "mp3" : "wav").toStdString());
            ManualEngine e;
            const SourceHandle source = e.load(compressed ? streamed : decoded);
            const Played played = playToTheEnd(e, source, PlaybackRatio { hz, 440 });
            const double ratio = hz / 440.0;
            // Frames out per frame in: 440/hz, to within the last frame.
            EXPECT_NEAR(double(played.frames), kFrames / ratio, 2.0);
            EXPECT_NEAR(played.hz / (kToneHz * ratio), 1.0, 1e-5);
            EXPECT_EQ(e.engine->length(source)->heardFrames(kRate, PlaybackRatio { hz, 440 }),
                      std::llround(kFrames / ratio));
        }
    }
}

TEST(AudioPlaybackRatio, APositionAndASeekCountFramesAsHeard)
{
    ManualEngine e;
    const SourceHandle source = e.load(mp3Bytes(sine(4 * kRate, kRate, 441.0), kRate));
    const PlaybackRatio ratio { 442, 440 };
    const VoiceHandle voice = e.engine->playAt(source, 0, 1.0f, VoiceStart {}, ratio);
    e.render(4800);
    EXPECT_EQ(e.engine->positionFrames(voice), 4800);
    // Heard frame 96000 is source frame 96000 × 442 / 440: the tone goes on at its raised pitch.
    e.engine->seekFrames(voice, 96000);
    const Pcm after = e.render(24000);
    EXPECT_EQ(e.engine->positionFrames(voice), 96000 + 24000);
    EXPECT_NEAR(measuredHz(after, 4800, 24000) / (441.0 * 442.0 / 440.0), 1.0, 1e-4);
}

} // namespace
} // namespace quorvel::audio::test
