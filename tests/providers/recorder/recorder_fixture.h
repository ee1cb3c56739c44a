#pragma once
// The playlist holder, the audio setup holder and the takes holder on the real engine with a
// manual device whose input is the output fed back after a round trip, in virtual time, with
// recordings and takes in a temporary folder. Audio files are read and written with libsndfile.
#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/recorder/takes_provider.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "controllers/take_store.h"
#include "platform/preference_store.h"
#include "platform/run_to_completion.h"
#include "platform/virtual_scheduler.h"

#include "providers/playlist/playlist_fixture.h"
#include "support/sound_file.h"

#include <QFile>

#include <sndfile.h>
#include <QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

namespace quorvel::test {

constexpr int kRecorderRate = 48000;

// Mono frames of a file, the first channel (every sound here is the same on both).
inline std::vector<float> readMono(const QString& path)
{
    return readFrames(path);
}

// A stereo float wav of noise at a quarter of full scale, the same on both channels. It begins on
// a silent sample, as a recording does, so that the engine plays it from its first frame without
// the fade it gives a voice that starts mid-waveform.
inline std::vector<float> writeNoiseWav(const QString& path, qint64 frames, quint32 seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    std::vector<float> mono(static_cast<size_t>(frames));
    std::vector<float> stereo(size_t(frames) * 2);
    for (qint64 i = 1; i < frames; ++i)
        stereo[size_t(2 * i)] = stereo[size_t(2 * i + 1)] = mono[size_t(i)] = noise(random);
    SF_INFO info {};
    info.samplerate = kRecorderRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    sf_writef_float(file, stereo.data(), frames);
    sf_close(file);
    return mono;
}

// Recordings are files of a folder, found by the last segment of their address.
class RecorderMedia final : public PlaylistMedia {
public:
    explicit RecorderMedia(QString folder) : _folder(std::move(folder)) { }
    QCoro::Task<AudioFile> readAudioFile(QString, QString fileName, QString) override
    {
        const QString path = _folder + "/" + fileName;
        co_return AudioFile { path, QFile::exists(path) };
    }
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString, QString, QString) override { co_return QList<ClickData>(); }
    QCoro::Task<Result<QString>> readImageFile(QString, QString) override { co_return fail("no images here"); }
    QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<Result<void>> writeSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> updateSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QString audioLayerUrl(const Score&, const Section& section, const QString& layer) const override
    {
        return "https://storage.test/demo/" + section.key + "_" + layer + ".wav";
    }

private:
    QString _folder;
};

struct RecorderSession {
    explicit RecorderSession(qint64 roundTripFrames, std::shared_ptr<TakeFiles> files = std::make_shared<TakeFiles>(),
                             QString root = {})
        : root(root.isEmpty() ? folder.path() + "/root" : root)
        , store(this->root, std::move(files))
    {
        auto manual = std::make_unique<audio::ManualDevice>();
        device = manual.get();
        device->setSimulatedInput(audio::SimulatedInput { roundTripFrames, 0.0, std::nullopt });
        engine = std::make_unique<audio::AudioEngine>(std::move(manual));
        backend = std::make_unique<EnginePlaybackBackend>(*engine);
        playlist = std::make_unique<PlaylistProvider>(scheduler, *backend, media, preferences);
        setup = std::make_unique<AudioSetupProvider>(*engine, preferences, scheduler);
        takes = std::make_unique<TakesProvider>(*engine, *playlist, media, store, *setup, scheduler, preferences);
        scheduler.setRenderHook([this](qint64 from, qint64 to) {
            if (device->isStarted())
                device->render(int((to - from) * kRecorderRate / 1000));
        });
    }

    // One movement of sections whose recordings are noise of the given lengths.
    void start(const QList<SectionPlan>& sections)
    {
        const Movement movement = makeMovement("m1", 1, sections);
        for (const SectionPlan& plan : sections)
            recordings[plan.key] = writeNoiseWav(folder.path() + "/" + audioName(plan.key, 60), plan.lengthMs * kRecorderRate / 1000,
                                                 quint32(qHash(plan.key)));
        score = makeScore("score-1", { movement });
        playlist->addMovement(score, movement);
        playlist->buildPlaylist(score);
        runToCompletion(playlist->initSessionPlayers(playlist->playlist().sections().first().key));
        playlist->setMovementIndexByKey(movement.key);
        // The middle of the main slider plays at the recorded level.
        playlist->setGlobalVolume(0.5);
        runToCompletion(takes->loadTakes(score.id));
    }

    template <typename T>
    T inVirtualTime(QCoro::Task<T>&& task)
    {
        return runStepping(std::move(task), [this] { scheduler.advance(16); });
    }

    QTemporaryDir folder;
    QString root;
    VirtualScheduler scheduler;
    audio::ManualDevice* device = nullptr;
    std::unique_ptr<audio::AudioEngine> engine;
    std::unique_ptr<EnginePlaybackBackend> backend;
    RecorderMedia media { folder.path() };
    PreferenceStore preferences { folder.path() + "/preferences.ini" };
    TakeStore store;
    std::unique_ptr<PlaylistProvider> playlist;
    std::unique_ptr<AudioSetupProvider> setup;
    std::unique_ptr<TakesProvider> takes;
    Score score;
    std::map<QString, std::vector<float>> recordings;
};

} // namespace quorvel::test
