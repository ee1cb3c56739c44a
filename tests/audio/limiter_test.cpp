// The master bus's limiter: whatever the volumes, no sample leaves the engine above full scale;
// below full scale the output is the mix itself, sample for sample and on its frame.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::audio::test {
namespace {

// Silence with one frame of `value` at `at`.
Pcm spike(qint64 frames, qint64 at, float value)
{
    return shaped(frames, [&](qint64 i) { return i == at ? value : 0.0f; });
}

TEST(AudioLimiter, NothingLeavesTheEngineAboveFullScale)
{
    // The program's default volume drives the engine at 2.0.
    struct Case {
        const char* name;
        Pcm signal;
        float voiceVolume;
        int voices;
        float globalVolume;
        float loudest; // what the mix would reach without the limiter
    };
    const Case cases[] = {
        { "a loud tone at the default volume", sine(kRate, kRate, 440.0, 0.655f), 1.0f, 1, 2.0f, 1.31f },
        { "three voices at full volume", sine(kRate, kRate, 97.0, 0.9f), 2.0f, 3, 2.0f, 10.8f },
        { "a click on the first frame of a block", spike(kRate / 10, 2 * kBlock, 0.9f), 1.0f, 1, 2.0f, 1.8f },
        { "a click on the last frame of a block", spike(kRate / 10, 3 * kBlock - 1, 0.9f), 1.0f, 1, 2.0f, 1.8f },
        { "a click in the middle of a block", spike(kRate / 10, 3 * kBlock + 100, 0.9f), 1.0f, 1, 2.0f, 1.8f },
        { "a square wave", shaped(kRate, [](qint64 i) { return (i / 55) % 2 ? 0.8f : -0.8f; }), 1.5f, 1, 2.0f, 2.4f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEngine e;
        const SourceHandle source = e.load(wavBytes(c.signal, kRate));
        e.engine->setGlobalVolume(c.globalVolume);
        e.render(kBlock);
        for (int i = 0; i < c.voices; ++i)
            e.engine->playAt(source, e.engine->frameClock(), c.voiceVolume);
        const Pcm out = e.render(int(c.signal.size() / 2) + kBlock);
        EXPECT_LE(peak(out), 1.0f);
        // Turned down to full scale, not away.
        EXPECT_GT(peak(out), 0.9f);
        EXPECT_NEAR(peak(c.signal) * c.voiceVolume * float(c.voices) * c.globalVolume, c.loudest, 0.01f);
    }
}

TEST(AudioLimiter, ALoudToneIsTurnedDownNotClipped)
{
    ManualEngine e;
    const Pcm tone = sine(kRate, kRate, 440.0, 0.75f);
    const SourceHandle source = e.load(wavBytes(tone, kRate));
    e.engine->setGlobalVolume(2.0f);
    e.render(kBlock);
    e.engine->playAt(source, e.engine->frameClock());
    const Pcm out = e.render(kRate);
    // Once the gain has settled the output is the tone at a steady lower level; a clipper would
    // flatten its crests by a third of full scale.
    const size_t from = size_t(kRate / 2) * 2;
    const float gain = peak(out, from) / (2.0f * 0.75f);
    EXPECT_GT(gain, 0.6f);
    EXPECT_LT(gain, 0.7f);
    float deviation = 0.0f;
    for (size_t i = from; i < out.size(); ++i)
        deviation = std::max(deviation, std::abs(out[i] - gain * 2.0f * tone[i]));
    EXPECT_LT(deviation, 0.02f);
}

TEST(AudioLimiter, BelowFullScaleTheMixPassesUnchangedAndOnTime)
{
    ManualEngine e;
    // Just below full scale at the default volume, then, after a passage the limiter has to
    // turn down, the same again: once the gain has recovered it is the mix, bit for bit.
    const Pcm quiet = sine(kRate, kRate, 440.0, 0.4995f);
    const Pcm loud = sine(kRate / 4, kRate, 440.0, 0.9f);
    const SourceHandle quietSource = e.load(wavBytes(quiet, kRate));
    const SourceHandle loudSource = e.load(wavBytes(loud, kRate));
    e.engine->setGlobalVolume(2.0f);
    e.render(kBlock);
    const FrameCount start = e.engine->frameClock() + 100;
    e.engine->playAt(quietSource, start);
    e.engine->playAt(loudSource, start + 2 * kRate);
    e.engine->playAt(quietSource, start + 4 * kRate);
    Pcm out;
    while (e.engine->frameClock() < start + 5 * kRate + kBlock) {
        const Pcm part = e.render(kBlock);
        out.insert(out.end(), part.begin(), part.end());
    }
    const size_t origin = size_t(start - kBlock) * 2;
    for (const FrameCount at : { FrameCount(0), 4 * FrameCount(kRate) }) {
        SCOPED_TRACE(at);
        size_t differences = 0;
        for (size_t i = 0; i < quiet.size(); ++i)
            differences += out[origin + size_t(at) * 2 + i] != 2.0f * quiet[i];
        EXPECT_EQ(differences, 0u);
        EXPECT_EQ(out[origin + size_t(at) * 2 - 2], 0.0f);
    }
    EXPECT_LE(peak(out), 1.0f);
}

} // namespace
} // namespace quorvel::audio::test
