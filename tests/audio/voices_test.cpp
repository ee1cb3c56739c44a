// Voices on the manual device: alignment of voices started together, clocked starts, the fades
// at starts, stops and seeks, volume ramps, the global volume, disposing sources and stale
// handles.
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::audio::test {
namespace {

constexpr int kFade = Fade::kFrames;

// The level a fade in gives the frame that many frames after its start.
float fadeInLevel(int frame)
{
    return 0.5f - 0.5f * float(std::cos(M_PI * double(frame + 1) / kFade));
}

// Index of the first frame whose left sample is not zero; -1 when all are.
qint64 firstSound(const Pcm& pcm)
{
    // Samples are interleaved left and right, so a step of two visits left samples only and half
    // the index is the frame: index 20 is frame 10. An empty buffer falls through to -1.
    for (size_t i = 0; i < pcm.size(); i += 2) {
        if (pcm[i] != 0.0f)
            return qint64(i / 2);
    }
    return -1;
}

TEST(AudioVoices, VoicesStartedTogetherAreSampleAligned)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Pcm noise = shaped(kRate, [](qint64 i) { return float(std::sin(double(i) * 0.37) * 0.4); });
    const Case cases[] = {
        { "decoded wav", wavBytes(noise, kRate) },
        { "streamed mp3", mp3Bytes(sine(44100 * 2, 44100, 441.0), 44100) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEngine e;
        const SourceHandle source = e.load(c.bytes);
        // Render a little first so that the starts do not coincide with the clock's origin.
        e.render(100);
        // The mix adds voices up, so the same source at volumes 1 and -1 cancels to exactly zero,
        // but only while both read the same frame. Nothing may be rendered between the two calls,
        // or the starts would fall on different frames and leave a residue.
        const VoiceHandle straight = e.engine->play(source, 1.0f);
        const VoiceHandle inverted = e.engine->play(source, -1.0f);
        ASSERT_TRUE(straight.isValid());
        ASSERT_TRUE(inverted.isValid());
        EXPECT_EQ(peak(e.render(kRate / 2)), 0.0f);
        EXPECT_EQ(e.engine->positionFrames(straight), e.engine->positionFrames(inverted));
        // The position counts from the voice's own start, so the 100 frames rendered before it are
        // not included.
        EXPECT_EQ(e.engine->positionFrames(straight), kRate / 2);

        // Alone, the same voice is heard: the silence above is cancellation, not absence.
        e.engine->stop(inverted);
        // This block is thrown away because the stopped voice is still ramping out in it. The next
        // one holds the remaining voice alone.
        e.render(kBlock);
        EXPECT_GT(peak(e.render(kBlock)), 0.1f);
    }
}

TEST(AudioVoices, ClockedPlayStartsOnItsFrame)
{
    struct Case {
        qint64 renderedBefore;
        // An absolute frame on the engine's clock, not an offset from the call.
        qint64 frame;
        qint64 expectedFirst; // counted from the start of the render after the call
    };
    // In the fourth row the clock stands at 300 when frame 301 is asked for, so the click sounds
    // one frame into the next render. In the last row the clock is already at 512, past frame 100.
    const Case cases[] = {
        { 0, 0, 0 },
        { 0, 100, 100 },
        { 0, 1000, 1000 },
        { 300, 301, 1 },
        { 512, 100, 0 }, // a frame that has passed starts at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ManualEngine e;
        // The click is at full level from its first frame, so the first sample that is not zero
        // marks the start exactly. A sound that began with silence would shift the result.
        const SourceHandle click = e.load(wavBytes(constant(10, 1.0f), kRate));
        if (c.renderedBefore > 0)
            e.render(int(c.renderedBefore));
        EXPECT_EQ(e.engine->frameClock(), c.renderedBefore);
        e.engine->playAt(click, c.frame);
        // The render must be longer than the latest expected start, frame 1000, or the search
        // would return -1.
        EXPECT_EQ(firstSound(e.render(2048)), c.expectedFirst);
    }
}

TEST(AudioVoices, StartingAVoiceNeverCutsAnother)
{
    ManualEngine e;
    const SourceHandle low = e.load(wavBytes(constant(kRate, 0.25f), kRate));
    const SourceHandle high = e.load(wavBytes(constant(kRate, 0.5f), kRate));
    const VoiceHandle first = e.engine->play(low);
    e.render(kBlock);
    const VoiceHandle second = e.engine->play(high);
    const Pcm both = e.render(kBlock);
    // The first plays on at its level while the second fades in.
    EXPECT_NEAR(both.front(), 0.25f + 0.5f * fadeInLevel(0), 1e-6);
    EXPECT_FLOAT_EQ(both.back(), 0.75f);
    EXPECT_TRUE(e.engine->isPlaying(first));
    EXPECT_TRUE(e.engine->isPlaying(second));
    EXPECT_EQ(e.engine->positionFrames(first), 2 * kBlock);
    EXPECT_EQ(e.engine->positionFrames(second), kBlock);
}

TEST(AudioVoices, AVoiceThatStartsOrStopsMidWaveformFades)
{
    // Started on a step the voice fades in; started from silence (a click, a recording that
    // begins quietly) it is untouched, so its attack stays as it was made.
    struct Case {
        const char* name;
        float first;
        bool fades;
    };
    const Case cases[] = { { "on a step", 1.0f, true }, { "from silence", 0.0f, false }, { "just below silence", 0.0009f, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEngine e;
        const SourceHandle source = e.load(wavBytes(shaped(kRate, [&](qint64 i) { return i == 0 ? c.first : 1.0f; }), kRate));
        const VoiceHandle voice = e.engine->play(source);
        const Pcm start = e.render(kFade);
        for (const int i : { 1, kFade / 2, kFade - 1 })
            EXPECT_NEAR(start[size_t(2 * i)], c.fades ? fadeInLevel(i) : 1.0f, 1e-6) << i;

        // Stopped, it fades out from where it is and then ends.
        e.engine->stop(voice);
        const Pcm ramp = e.render(kFade);
        EXPECT_NEAR(ramp[0], 1.0f - fadeInLevel(0), 1e-6);
        EXPECT_NEAR(ramp[2 * (kFade / 2 - 1)], 0.5f, 1e-6);
        EXPECT_FLOAT_EQ(ramp.back(), 0.0f);
        EXPECT_FALSE(e.engine->isPlaying(voice));
        EXPECT_EQ(peak(e.render(kBlock)), 0.0f);
    }
}

TEST(AudioVoices, AStopDuringTheFadeInTurnsBackFromWhereItIs)
{
    ManualEngine e;
    const SourceHandle source = e.load(wavBytes(constant(kRate, 1.0f), kRate));
    const VoiceHandle voice = e.engine->play(source);
    const Pcm rising = e.render(kFade / 4);
    e.engine->stop(voice);
    const Pcm falling = e.render(kFade / 4);
    // No jump: the fade out starts one step below the last level of the fade in.
    EXPECT_NEAR(falling.front(), fadeInLevel(kFade / 4 - 2), 1e-6);
    EXPECT_LT(falling.front(), rising.back());
    EXPECT_FLOAT_EQ(falling.back(), 0.0f);
    EXPECT_FALSE(e.engine->isPlaying(voice));
}

TEST(AudioVoices, SeekFadesOutAtTheOldPlaceAndInAtTheNewKeepingTime)
{
    ManualEngine e;
    const qint64 frames = kRate;
    const SourceHandle ramp = e.load(wavBytes(shaped(frames, [&](qint64 i) { return float(i) / frames; }), kRate));
    const VoiceHandle voice = e.engine->play(ramp);
    e.render(kBlock);
    e.engine->seekFrames(voice, 10000);
    // The position is the target at once, before the audio thread has moved.
    EXPECT_EQ(e.engine->positionFrames(voice), 10000);
    const Pcm leaving = e.render(kFade);
    EXPECT_NEAR(leaving[0], float(kBlock) / frames * (1.0f - fadeInLevel(0)), 1e-6);
    EXPECT_FLOAT_EQ(leaving.back(), 0.0f);
    // The fade took time, and the voice is where the target is by now.
    EXPECT_EQ(e.engine->positionFrames(voice), 10000 + kFade);
    const Pcm arriving = e.render(kFade);
    EXPECT_NEAR(arriving[0], float(10000 + kFade) / frames * fadeInLevel(0), 1e-6);
    EXPECT_NEAR(arriving.back(), float(10000 + 2 * kFade - 1) / frames, 1e-6);
    EXPECT_EQ(e.engine->positionFrames(voice), 10000 + 2 * kFade);
    EXPECT_NEAR(*e.engine->position(voice), double(10000 + 2 * kFade) / kRate, 1e-9);

    e.engine->seek(voice, 0.5);
    e.render(kFade);
    EXPECT_NEAR(e.render(kFade).back(), float(kRate / 2 + 2 * kFade - 1) / frames, 1e-6);

    // Past the end the voice ends once it has faded out.
    e.engine->seekFrames(voice, frames + 10);
    e.render(2 * kFade);
    EXPECT_FALSE(e.engine->isPlaying(voice));
}

// A crossfade is placed to the frame: the voice handing over begins its equal-power fade out on
// the frame asked, the voice taking over begins there at the position asked under the fade in,
// and the squares of the two gains sum to one on every frame of it. Wav sources and streamed
// mp3s alike, with the fade beginning inside a block and on a block's first frame.
TEST(AudioVoices, ACrossfadeIsPlacedToTheFrameAndKeepsThePower)
{
    struct Case {
        const char* name;
        bool mp3;
        qint64 frame;
        int fade;
    };
    const Case cases[] = {
        { "wav, inside a block", false, 1000, 480 },
        { "wav, on a block's first frame", false, 4 * kBlock, 256 },
        { "mp3, inside a block", true, 2000, 240 },
    };
    const qint64 frames = 2 * kRate;
    // Frame i of the source holds a value that tells where in the source it is.
    const Pcm ramp = shaped(frames, [&](qint64 i) { return 0.25f + 0.5f * float(i) / frames; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEngine e;
        const SourceHandle source = e.load(c.mp3 ? mp3Bytes(ramp, kRate) : wavBytes(ramp, kRate));
        const Pcm heard = c.mp3 ? decodeNative(mp3Bytes(ramp, kRate)) : ramp;
        const qint64 position = 30000;

        // Measured one at a time, so that each gain can be read off the render.
        const VoiceHandle leaving = e.engine->playAt(source, 0);
        e.engine->stopAt(leaving, c.frame, c.fade);
        const Pcm out = e.render(int(c.frame + c.fade + kBlock));
        EXPECT_FALSE(e.engine->isPlaying(leaving));

        ManualEngine f;
        const SourceHandle again = f.load(c.mp3 ? mp3Bytes(ramp, kRate) : wavBytes(ramp, kRate));
        const VoiceHandle taking = f.engine->playAt(again, c.frame, 1.0f, VoiceStart { position, c.fade });
        EXPECT_EQ(f.engine->positionFrames(taking), position);
        const Pcm in = f.render(int(c.frame + c.fade + kBlock));

        for (qint64 i = 0; i < c.frame; ++i)
            ASSERT_EQ(in[size_t(2 * i)], 0.0f) << i;
        EXPECT_NEAR(out[size_t(2 * (c.frame - 1))], heard[size_t(2 * (c.frame - 1))], 1e-6);
        for (qint64 j = 0; j < c.fade; ++j) {
            const size_t at = size_t(2 * (c.frame + j));
            const float gainOut = out[at] / heard[at];
            const float gainIn = in[at] / heard[size_t(2 * (position + j))];
            ASSERT_NEAR(gainOut * gainOut + gainIn * gainIn, 1.0f, 1e-4) << j;
            ASSERT_NEAR(gainIn, std::sin(M_PI / 2 * double(j + 1) / c.fade), 1e-4) << j;
        }
        // After the fade the old voice is gone and the new one plays its source from the frame
        // where it began, sample for sample.
        for (qint64 j = c.fade; j < c.fade + kBlock; ++j) {
            ASSERT_EQ(out[size_t(2 * (c.frame + j))], 0.0f) << j;
            ASSERT_NEAR(in[size_t(2 * (c.frame + j))], heard[size_t(2 * (position + j))], 1e-6) << j;
        }
        // The source's position 0 falls this far before the voice's first frame on the clock.
        EXPECT_EQ(f.engine->originFrame(taking), c.frame - position);
    }
}

TEST(AudioVoices, AClockedStopCanBeWithdrawnUntilItBegins)
{
    ManualEngine e;
    const SourceHandle source = e.load(wavBytes(constant(kRate, 0.5f), kRate));
    const VoiceHandle voice = e.engine->play(source);
    e.engine->stopAt(voice, 2000, 256);
    e.render(1000);
    e.engine->stopAt(voice, -1, 0);
    const Pcm after = e.render(3000);
    EXPECT_TRUE(e.engine->isPlaying(voice));
    EXPECT_NEAR(after[2 * 2500], 0.5f, 1e-6);
    // A stop on a frame already gone begins at once.
    e.engine->stopAt(voice, 10, 256);
    const Pcm fading = e.render(kBlock + 16);
    EXPECT_LT(fading[0], 0.5f);
    EXPECT_FALSE(e.engine->isPlaying(voice));
}

TEST(AudioVoices, TheOriginFollowsSeeksOnceTheAudioThreadTookThem)
{
    ManualEngine e;
    const SourceHandle source = e.load(wavBytes(constant(kRate, 0.5f), kRate));
    const VoiceHandle voice = e.engine->playAt(source, 500);
    // Not taken yet: nobody can tell.
    EXPECT_FALSE(e.engine->originFrame(voice));
    e.render(kBlock);
    EXPECT_EQ(e.engine->originFrame(voice), 500);
    e.render(3 * kBlock);
    EXPECT_EQ(e.engine->originFrame(voice), 500);
    e.engine->seekFrames(voice, 10000);
    EXPECT_FALSE(e.engine->originFrame(voice));
    // The seek lands after its fade out, where the target is by then.
    e.render(2 * kBlock);
    EXPECT_EQ(e.engine->originFrame(voice), 4 * kBlock - 10000);
}

TEST(AudioVoices, VolumeChangesRampOverOneBlock)
{
    struct Case {
        float start;
        float target;
    };
    const Case cases[] = { { 1.0f, 0.5f }, { 0.5f, 2.0f }, { 1.0f, 0.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ManualEngine e;
        const SourceHandle source = e.load(wavBytes(constant(kRate, 0.5f), kRate));
        const VoiceHandle voice = e.engine->play(source, c.start);
        e.render(kFade);
        EXPECT_FLOAT_EQ(e.render(kBlock)[0], 0.5f * c.start);
        e.engine->setVolume(voice, c.target);
        EXPECT_EQ(e.engine->volume(voice), c.target);
        const Pcm ramp = e.render(kBlock);
        for (int i = 0; i < kBlock; i += 51)
            EXPECT_NEAR(ramp[size_t(2 * i)], 0.5f * (c.start + (c.target - c.start) * float(i + 1) / kBlock), 1e-5);
        const Pcm steady = e.render(kBlock);
        EXPECT_FLOAT_EQ(steady.front(), 0.5f * c.target);
        EXPECT_FLOAT_EQ(steady.back(), 0.5f * c.target);
    }
}

TEST(AudioVoices, AVolumeSetWithTheStartHoldsFromTheFirstSample)
{
    // A level set in the same run as the start (a stem that is off, a section at its own
    // volume) must not fade from the start's level; a clocked start behaves the same.
    struct Case {
        bool clocked;
        float target;
    };
    const Case cases[] = { { false, 0.0f }, { false, 0.4f }, { true, 0.0f }, { true, 1.5f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clocked << " " << c.target);
        ManualEngine e;
        // A sound that begins from silence, so that no fade in covers the level.
        const SourceHandle source = e.load(wavBytes(shaped(kRate, [](qint64 i) { return i == 0 ? 0.0f : 0.5f; }), kRate));
        const VoiceHandle voice = c.clocked ? e.engine->playAt(source, e.engine->frameClock() + 10) : e.engine->play(source);
        e.engine->setVolume(voice, c.target);
        const Pcm first = e.render(kBlock);
        const size_t start = c.clocked ? 22 : 2;
        for (size_t i = start; i < first.size(); i += 37)
            EXPECT_FLOAT_EQ(first[i], 0.5f * c.target) << i;
    }
}

TEST(AudioVoices, GlobalVolumeScalesTheMix)
{
    ManualEngine e;
    const SourceHandle source = e.load(wavBytes(constant(kRate, 0.25f), kRate));
    e.engine->play(source);
    e.engine->play(source);
    e.engine->setGlobalVolume(2.0f);
    // The first block after the change is skipped and the next one measured: two voices at 0.25
    // make 0.5, doubled to 1.0.
    e.render(kBlock);
    EXPECT_FLOAT_EQ(e.render(kBlock)[0], 1.0f);
    e.engine->setGlobalVolume(0.0f);
    // Only the last sample is required to be zero here, as the level may still be falling within
    // this block. The one after must be silent throughout.
    EXPECT_FLOAT_EQ(e.render(kBlock).back(), 0.0f);
    EXPECT_EQ(peak(e.render(kBlock)), 0.0f);
    EXPECT_EQ(e.engine->globalVolume(), 0.0f);
}

TEST(AudioVoices, DisposingASourceEndsItsVoices)
{
    struct Case {
        const char* name;
        bool all;
    };
    for (const Case c : { Case { "one", false }, Case { "all", true } }) {
        SCOPED_TRACE(c.name);
        ManualEngine e;
        const SourceHandle disposed = e.load(wavBytes(constant(kRate, 0.25f), kRate));
        const SourceHandle kept = e.load(mp3Bytes(sine(44100, 44100, 441.0), 44100));
        // Two voices on one source, so that ending just one of them would be noticed.
        const VoiceHandle a = e.engine->play(disposed);
        const VoiceHandle b = e.engine->play(disposed);
        const VoiceHandle other = e.engine->play(kept);
        e.render(kBlock);
        if (c.all)
            e.engine->disposeAll();
        else
            e.engine->dispose(disposed);
        // Voices are checked after a further block, so the test asks that they have ended by then,
        // not during the dispose call.
        e.render(kBlock);
        EXPECT_FALSE(e.engine->isPlaying(a));
        EXPECT_FALSE(e.engine->isPlaying(b));
        // Disposing one source must leave the voice of the other running, while disposeAll ends
        // that too.
        EXPECT_EQ(e.engine->isPlaying(other), !c.all);
        EXPECT_FALSE(e.engine->length(disposed));
        EXPECT_FALSE(e.engine->play(disposed).isValid());
        EXPECT_EQ(e.engine->sourceCount(), c.all ? 0 : 1);
    }
}

TEST(AudioVoices, StaleHandlesDoNothing)
{
    ManualEngine e;
    const SourceHandle shortSound = e.load(wavBytes(constant(100, 0.25f), kRate));
    const SourceHandle longSound = e.load(wavBytes(constant(kRate, 0.5f), kRate));
    const VoiceHandle ended = e.engine->play(shortSound);
    e.render(kBlock);
    EXPECT_FALSE(e.engine->isPlaying(ended));

    const VoiceHandle live = e.engine->play(longSound);
    e.render(kFade);
    for (const VoiceHandle stale : { ended, VoiceHandle {}, VoiceHandle { live.slot, live.generation + 1 } }) {
        e.engine->stop(stale);
        e.engine->setVolume(stale, 0.0f);
        e.engine->seekFrames(stale, 1000);
        EXPECT_FALSE(e.engine->volume(stale));
        EXPECT_FALSE(e.engine->positionFrames(stale));
    }
    const Pcm out = e.render(kBlock);
    EXPECT_FLOAT_EQ(out.front(), 0.5f);
    EXPECT_FLOAT_EQ(out.back(), 0.5f);
    EXPECT_EQ(e.engine->positionFrames(live), kFade + kBlock);
    EXPECT_FALSE(e.engine->play(SourceHandle { 999 }).isValid());
}

TEST(AudioVoices, SlotsAreReusedWithNewGenerations)
{
    ManualEngine e;
    const SourceHandle tick = e.load(wavBytes(constant(10, 0.1f), kRate));
    VoiceHandle first = e.engine->play(tick);
    e.render(kBlock);
    // More starts than there are slots: every handle stays unique.
    for (int i = 0; i < 600; ++i) {
        const VoiceHandle next = e.engine->play(tick);
        ASSERT_TRUE(next.isValid());
        // The first handle is long stale by now. A reused slot that kept its old generation would
        // give an equal handle, and the old one would then control the new voice.
        ASSERT_NE(next, first);
        e.render(kBlock);
        EXPECT_FALSE(e.engine->isPlaying(next));
    }
}

} // namespace
} // namespace quorvel::audio::test
