// The display clock on the real engine's manual device, in virtual time: the beat shown changes
// as its click is heard, not at the next display frame, at the recorded tempo and at another
// one; and the position it shows is the voice's.
#include "actions/practice/heard_clock.h"
#include "actions/practice/playback_watch.h"

#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/playlist_provider.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "platform/preference_store.h"
#include "platform/virtual_scheduler.h"

#include "../../providers/playlist/playlist_fixture.h"
#include "support/wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

constexpr int kRate = 48000;
// How late the timer aimed at a click may show its beat: the millisecond it is rounded up to and
// the millisecond of margin after it, well inside one display frame (800 frames).
constexpr qint64 kClickTimerSlack = 2 * kRate / 1000;

// A silent 16-bit stereo wav of `ms` milliseconds.
QByteArray silentWav(qint64 ms)
{
    const qint64 frames = ms * kRate / 1000;
    return stereoPcm16Wav(QByteArray(int(frames * 4), '\0'), kRate);
}

struct HeardSession {
    QTemporaryDir folder;
    VirtualScheduler scheduler;
    audio::ManualDevice* device = nullptr;
    std::unique_ptr<audio::AudioEngine> engine;
    std::unique_ptr<EnginePlaybackBackend> backend;
    FolderMedia media { folder.path() };
    PreferenceStore preferences { folder.path() + "/preferences.ini" };
    std::unique_ptr<PlaylistProvider> provider;
    std::unique_ptr<PlaybackWatch> watch;
    std::unique_ptr<HeardClock> clock;
    std::vector<float> left;

    HeardSession()
    {
        auto manual = std::make_unique<audio::ManualDevice>();
        device = manual.get();
        engine = std::make_unique<audio::AudioEngine>(std::move(manual));
        backend = std::make_unique<EnginePlaybackBackend>(*engine);
        provider = std::make_unique<PlaylistProvider>(scheduler, *backend, media, preferences);
        watch = std::make_unique<PlaybackWatch>(*provider);
        clock = std::make_unique<HeardClock>(*watch, scheduler);
        scheduler.setRenderHook([this](qint64 from, qint64 to) {
            if (!device->isStarted())
                return;
            const auto frames = device->render(int(to * kRate / 1000 - from * kRate / 1000));
            for (size_t i = 0; i < frames.size(); i += 2)
                left.push_back(frames[i]);
        });
    }

    float at(qint64 frame) const { return frame >= 0 && frame < qint64(left.size()) ? left[size_t(frame)] : 0.0f; }
};

} // namespace

TEST(HeardClock, BeatShowsOnTheDisplayFrameItsClickIsHeard)
{
    const QList<ClickData> clicks { { 300, 1 }, { 800, 2 }, { 1300, 3 }, { 1800, 1 }, { 2300, 2 }, { 2800, 3 }, { 3300, 1 } };
    struct Case {
        int tempo;
        double factor;
    };
    const Case cases[] = { { 60, 1.0 }, { 75, 1.25 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tempo);
        HeardSession s;
        for (int tempo : { 60, 75 }) {
            QFile file(s.folder.path() + "/" + audioName("a", tempo));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(silentWav(4000 * 60 / tempo));
        }
        s.media.clicks["a"] = clicks;
        Movement movement = makeMovement("m1", 1, { { "a", 4000 } });
        movement.setupSections[0].userTempo = c.tempo;
        Score score = makeScore("score-1", { movement });
        s.provider->addMovement(score, movement);
        s.provider->buildPlaylist(score);
        wait(s.provider->initSessionPlayers(s.provider->playlist().sections().first().key));
        s.provider->setMovementIndexByKey(movement.key);
        s.provider->setMetronomeVolume(1.0);
        s.scheduler.drain();

        // The engine frame each new beat first shows at, from the display clock's frames.
        std::map<int, qint64> shownAt;
        QObject::connect(s.clock.get(), &HeardClock::advanced, [&] {
            const HeardClock::Frame& frame = s.clock->frame();
            if (frame.running && !shownAt.count(frame.beatIndex))
                shownAt[frame.beatIndex] = s.engine->frameClock();
        });
        const qint64 begin = s.engine->frameClock();
        s.provider->startOrContinue();
        s.scheduler.advance(4000 * 60 / c.tempo);

        // Every beat, the first and the last included, is heard where the render turns from
        // silence to the click; the display shows it within one display frame.
        int checked = 0;
        for (int i = 0; i < clicks.size(); ++i) {
            const qint64 expected = begin + std::llround(clicks[i].time / c.factor * kRate / 1000.0);
            qint64 onset = -1;
            for (qint64 f = expected - kRate / 50; f < expected + kRate / 20; ++f) {
                if (std::abs(s.at(f)) > 1e-4f) {
                    onset = f;
                    break;
                }
            }
            ASSERT_GE(onset, 0) << "beat " << i << " is silent";
            ASSERT_TRUE(shownAt.count(i)) << "beat " << i << " never showed";
            // The first beat is on the display from the start, before its click.
            if (i == 0)
                continue;
            const qint64 lag = shownAt[i] - onset;
            // The click's wave starts at zero, so its first audible sample is the frame after
            // the one it starts on; a display frame that falls on its start is not early.
            EXPECT_GE(lag, -1) << "beat " << i << " showed before its click";
            EXPECT_LE(lag, kClickTimerSlack) << "beat " << i;
            ++checked;
        }
        EXPECT_EQ(checked, 6);
    }
}

TEST(HeardClock, FollowsTheVoiceAndHoldsStillWhenStopped)
{
    HeardSession s;
    QFile file(s.folder.path() + "/" + audioName("a", 60));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(silentWav(3000));
    file.close();
    Movement movement = makeMovement("m1", 1, { { "a", 3000 } });
    Score score = makeScore("score-1", { movement });
    s.provider->addMovement(score, movement);
    s.provider->buildPlaylist(score);
    wait(s.provider->initSessionPlayers(s.provider->playlist().sections().first().key));
    s.scheduler.drain();

    int frames = 0;
    QObject::connect(s.clock.get(), &HeardClock::advanced, [&] { ++frames; });
    s.provider->startOrContinue();
    s.scheduler.advance(1000);
    // Once per display frame while playing, and the position is the voice's, to the display frame.
    EXPECT_GE(frames, 55);
    EXPECT_NEAR(double(s.clock->frame().positionMs), 1000.0, 17.0);
    EXPECT_FALSE(s.clock->frame().beat) << "no click data, no beat";

    wait(s.provider->stop());
    s.scheduler.drain();
    const int afterStop = frames;
    const double pulse = s.clock->frame().pulse;
    s.scheduler.advance(1000);
    EXPECT_LE(frames - afterStop, 1) << "nothing moves while stopped";
    EXPECT_EQ(s.clock->frame().positionMs, 0);
    EXPECT_EQ(s.clock->frame().pulse, pulse);
}
