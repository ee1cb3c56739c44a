// The holder on the real engine with its manual device, in virtual time: what the render
// carries at a join between sections and where the metronome sounds land.
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/engine_playback_backend.h"

#include "audio/audio_engine.h"
#include "audio/fade.h"
#include "audio/manual_device.h"
#include "platform/preference_store.h"
#include "platform/virtual_scheduler.h"

#include "playlist_fixture.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr int kRate = 48000;

// A 16-bit stereo wav of `ms` milliseconds: silent for the first `silentMs`, then `value` in
// every sample.
QByteArray stepWav(qint64 ms, qint64 silentMs, float value)
{
    const qint64 frames = ms * kRate / 1000;
    const qint64 silentFrames = silentMs * kRate / 1000;
    QByteArray data;
    data.reserve(int(frames * 4));
    const qint16 level = qint16(std::lround(value * 32767.0f));
    const qint16 silence = 0;
    for (qint64 i = 0; i < frames * 2; ++i)
        data.append(reinterpret_cast<const char*>(i / 2 < silentFrames ? &silence : &level), 2);
    return stereoPcm16Wav(data, kRate);
}

// A mono-valued 16-bit stereo wav of `ms` milliseconds holding `value` in every sample.
QByteArray constantWav(qint64 ms, float value)
{
    return stepWav(ms, 0, value);
}

// The holder on a manual-device engine; every rendered frame is kept, indexed by the engine's
// frame clock.
struct RenderedSession {
    QTemporaryDir folder;
    VirtualScheduler scheduler;
    audio::ManualDevice* device = nullptr;
    std::unique_ptr<audio::AudioEngine> engine;
    std::unique_ptr<EnginePlaybackBackend> backend;
    FolderMedia media { folder.path() };
    PreferenceStore preferences { folder.path() + "/preferences.ini" };
    std::unique_ptr<PlaylistProvider> provider;
    std::vector<float> left; // one channel is enough: every sound here is centred

    RenderedSession()
    {
        auto manual = std::make_unique<audio::ManualDevice>();
        device = manual.get();
        engine = std::make_unique<audio::AudioEngine>(std::move(manual));
        backend = std::make_unique<EnginePlaybackBackend>(*engine);
        provider = std::make_unique<PlaylistProvider>(scheduler, *backend, media, preferences);
        scheduler.setRenderHook([this](qint64 from, qint64 to) {
            if (!device->isStarted())
                return;
            const auto frames = device->render(int((to - from) * kRate / 1000));
            for (size_t i = 0; i < frames.size(); i += 2)
                left.push_back(frames[i]);
        });
    }

    void writeRecording(const QString& sectionKey, qint64 ms, float value)
    {
        writeFile(audioName(sectionKey, 60), constantWav(ms, value));
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void start(const Movement& movement, const QStringList& layers = {})
    {
        Score score = makeScore("score-1", { movement });
        score.layers = layers;
        provider->addMovement(score, movement);
        provider->buildPlaylist(score);
        wait(provider->initSessionPlayers(provider->playlist().sections().first().key));
        provider->setMovementIndexByKey(movement.key);
    }

    float at(qint64 frame) const { return frame >= 0 && frame < qint64(left.size()) ? left[size_t(frame)] : 0.0f; }
};

} // namespace

TEST(Rendered, JoinCarriesTheOldVoiceUnderTheNextSection)
{
    // Scaled down from 30 s with a marker at 25 s: 3 s with the marker at 2.5 s.
    RenderedSession s;
    s.writeRecording("a", 3000, 0.1f);
    s.writeRecording("b", 3000, 0.2f);
    s.start(makeMovement("m1", 1, { { "a", 3000, 2500, true }, { "b", 3000 } }));
    ASSERT_EQ(s.provider->sources().pools().size(), 2) << s.provider->status().error().toStdString();
    // The main slider's middle is the recorded level.
    s.provider->setGlobalVolume(0.5);

    const qint64 begin = s.engine->frameClock();
    s.provider->startOrContinue();
    s.scheduler.advance(6500);
    EXPECT_FALSE(s.provider->transport().isPlaying());

    const qint64 join = begin + 2500 * kRate / 1000;
    struct Case {
        qint64 frame;
        float value;
    };
    // The next section starts on the marker's frame and fades in over a few milliseconds.
    const Case cases[] = {
        { begin + 1000, 0.1f }, { join - 1, 0.1f }, { join + audio::Fade::kFrames / 2 - 1, 0.2f }, { join + audio::Fade::kFrames, 0.3f },
        { join + kRate / 4, 0.3f },
        { begin + 3000 * kRate / 1000 - 1, 0.3f }, { begin + 3000 * kRate / 1000 + 10, 0.2f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame - begin);
        EXPECT_NEAR(s.at(c.frame), c.value, 2e-3);
    }
    // No gap anywhere in the join: the quietest 10 ms window around it keeps the level.
    float quietest = 1.0f;
    for (qint64 w = join - kRate / 10; w < join + kRate / 10; w += kRate / 100) {
        float sum = 0;
        for (qint64 i = 0; i < kRate / 100; ++i)
            sum += std::abs(s.at(w + i));
        quietest = std::min(quietest, sum / (kRate / 100));
    }
    EXPECT_GT(quietest, 0.09f);
    std::printf("{\"name\": \"join_quietest_10ms_mean\", \"value\": %.4f, \"unit\": \"amplitude\"}\n", quietest);
}

TEST(Rendered, ClicksLandOnTheirFramesAndBeatOneRingsTheBell)
{
    // Beat 0 at time 0 is the stand-in a track that begins later gets; it is no beat.
    const QList<ClickData> clicks { { 0, 0 }, { 1000, 1 }, { 2000, 2 }, { 3000, 1 }, { 4000, 2 }, { 5000, 1 } };
    struct Case {
        int tempo;
        double factor;
        qint64 offsetMs;
    };
    const Case cases[] = { { 60, 1.0, 0 }, { 75, 1.25, 0 }, { 60, 1.0, 30 }, { 60, 1.0, -20 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tempo << " bpm, offset " << c.offsetMs << " ms");
        RenderedSession s;
        s.writeRecording("a", 6000, 0.0f);
        QFile::copy(s.folder.path() + "/" + audioName("a", 60), s.folder.path() + "/" + audioName("a", 75));
        s.media.clicks["a"] = clicks;
        Movement movement = makeMovement("m1", 1, { { "a", 6000 } });
        movement.setupSections[0].userTempo = c.tempo;
        s.start(movement);
        s.provider->setMetronomeVolume(1.0);
        s.provider->setClickOffset(std::chrono::milliseconds(c.offsetMs));
        const qint64 begin = s.engine->frameClock();
        s.provider->startOrContinue();
        s.scheduler.advance(6500);

        // Every beat, the last one included, starts on its frame plus the offset: the render is
        // silent up to there and sounds right after.
        int sounded = 0;
        qint64 worstError = 0;
        for (int i = 1; i < clicks.size(); ++i) {
            const qint64 expected = begin + std::llround((clicks[i].time / c.factor + double(c.offsetMs)) * kRate / 1000.0);
            qint64 onset = -1;
            for (qint64 f = expected - kRate / 50; f < expected + kRate / 20; ++f) {
                if (std::abs(s.at(f)) > 1e-4f) {
                    onset = f;
                    break;
                }
            }
            ASSERT_GE(onset, 0) << "beat " << i << " is silent";
            worstError = std::max(worstError, std::abs(onset - expected));
            ++sounded;
        }
        EXPECT_EQ(sounded, 5);
        std::printf("{\"name\": \"click_placement_error_tempo_%d_offset_%lld\", \"value\": %lld, \"unit\": \"frames\"}\n", c.tempo,
                    (long long)c.offsetMs, (long long)worstError);
        // A click's wave starts at zero, so its first audible sample is the one after its frame.
        EXPECT_LE(worstError, 1);
        // Nothing at the stand-in beat 0.
        float peak = 0;
        for (qint64 f = begin; f < begin + kRate / 2; ++f)
            peak = std::max(peak, std::abs(s.at(f)));
        EXPECT_LT(peak, 1e-4f);
        // Beat 1 rings the bell: its voice was started, and both sounds were heard.
        EXPECT_NE(s.provider->metronome().bellHandle(), 0u);
        EXPECT_NE(s.provider->metronome().clickHandle(), 0u);
    }
}

TEST(Rendered, StemsStartOnTheMixFrameAndSwitchingIsHeardAtOnce)
{
    // The mix holds 0.3 from 1 s on; its stems 0.1 and 0.2 from the same point. Any offset of
    // the stems against the mix would move the step.
    RenderedSession s;
    s.writeFile(audioName("a", 60), stepWav(4000, 1000, 0.3f));
    s.writeFile("a_60_w.mp3", stepWav(4000, 1000, 0.1f));
    s.writeFile("a_60_s.mp3", stepWav(4000, 1000, 0.2f));
    Movement movement = makeMovement("m1", 1, { { "a", 4000 } });
    movement.setupSections[0].layers = QStringList { "w", "s" };
    movement.setupSections[0].tempoRangeLayers = QList<int> { 60 };
    s.start(movement, { "w", "s" });
    wait(s.provider->setLayersEnabled(true));
    ASSERT_EQ(s.provider->mixer().totalLayerFiles(), 2);
    s.provider->setGlobalVolume(0.5);

    const qint64 begin = s.engine->frameClock();
    s.provider->startOrContinue();
    s.scheduler.advance(1500);
    // At 1.5 s the mixer takes strings down to silence; at 2.5 s layers go off and the mix is
    // heard alone; neither change restarts anything.
    s.provider->setLayerVolume("s", 0.0);
    s.scheduler.advance(1000);
    s.provider->setLayersEnabled(false);
    s.scheduler.advance(1000);

    const qint64 step = begin + kRate;
    struct Case {
        qint64 frame;
        float value;
    };
    const qint64 block = 512; // a volume change settles within one block
    const Case cases[] = {
        { step - 1, 0.0f }, { step, 0.3f }, { begin + 1500 * kRate / 1000 - 1, 0.3f },
        { begin + 1500 * kRate / 1000 + block, 0.1f }, { begin + 2500 * kRate / 1000 - 1, 0.1f },
        { begin + 2500 * kRate / 1000 + block, 0.3f }, { begin + 3400 * kRate / 1000, 0.3f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame - begin);
        EXPECT_NEAR(s.at(c.frame), c.value, 2e-3);
    }
}
