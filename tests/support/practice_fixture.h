#pragma once
// The whole program on the offscreen platform with the manual audio device, in virtual time,
// pointed at the local content service of the demo catalogue: the demo concerto can be opened,
// put in the playlist and played, and every advance() renders that much audio and runs the
// frames and timers that fall in it. Network and file work are waited for on the holders'
// signals; nothing sleeps.
#include "support/app_fixture.h"
#include "support/demo_service.h"
#include "support/wait.h"

#include "actions/open_score.h"
#include "actions/practice/practice_presenter.h"
#include "actions/start_session.h"
#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "platform/scripted_midi_backend.h"
#include "providers/playlist/playlist_provider.h"
#include "screens/performance_screen.h"

namespace quorvel::test {

class PracticeFixture : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Offline, nothing answers at the service's addresses: everything comes from the cache of
    // the documents folder, which stays from one start to the next.
    void start(const QSize& size = { 1440, 900 }, bool online = true)
    {
        auto device = std::make_unique<audio::ManualDevice>();
        manual = device.get();
        if (simulatedInput)
            manual->setSimulatedInput(*simulatedInput);
        auto virtualTime = std::make_unique<VirtualScheduler>();
        scheduler = virtualTime.get();
        scheduler->setRenderHook([this](qint64 from, qint64 to) {
            if (!manual->isStarted())
                return;
            const int rate = app->audioEngine().sampleRate();
            // Whole frames of the span, so that the engine's clock keeps pace with virtual time.
            const qint64 frames = to * rate / 1000 - from * rate / 1000;
            for (const float sample : manual->render(int(frames)))
                heardPeak = std::max(heardPeak, std::abs(sample));
        });
        auto reachability = std::make_unique<ScriptedReachability>();
        reachability->report(online);
        Settings settings = demo::settings(documents.path());
        if (!online) {
            settings.cmsApiBase = QStringLiteral("http://127.0.0.1:9");
            settings.storageBase = QStringLiteral("http://127.0.0.1:9/storage/v1/object/public/");
            settings.imageCdnBase = QStringLiteral("http://127.0.0.1:9/images/demo/production/");
        }
        auto recording = std::make_unique<RecordingBrowser>();
        browser = recording.get();
        auto picker = std::make_unique<ScriptedFolderPicker>();
        folderPicker = picker.get();
        // A MIDI system the test scripts: no device at first.
        auto ports = std::make_unique<ScriptedMidiBackend>();
        midi = ports.get();
        app = std::make_unique<Application>(settings, Application::Options {
            .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
            .reachability = std::move(reachability),
            .scheduler = std::move(virtualTime),
            .browser = std::move(recording),
            .audioDevice = std::move(device),
            .folderPicker = std::move(picker),
            .fileManager = nullptr,
            .midiBackend = std::move(ports),
            // The requests' deadlines stand still: played time never ends a real request.
            .networkScheduler = std::make_unique<VirtualScheduler>(),
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().resize(size);
        QCoreApplication::processEvents();
        waitFor([this] { return !context().library.isLoading() && !context().library.library().isEmpty(); }, "the library");
    }

    AppContext& context() const { return app->context(); }
    PlaylistProvider& playlist() const { return context().playlist; }
    PerformanceScreen& screen() const
    {
        return *static_cast<PerformanceScreen*>(layout().screenStack().buildScreen(NavigationProvider::practice));
    }
    PracticePresenter& practice() const { return context().practice; }
    ResponsiveLayout& layout() const { return app->layout(); }

    // Spins the event loop (network, files, the engine's loads) until `done` holds.
    void waitFor(const std::function<bool()>& done, const char* what, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            ASSERT_LT(clock.elapsed(), timeoutMs) << "waited in vain for " << what;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        QCoreApplication::processEvents();
    }

    void openConcerto()
    {
        std::optional<LibraryItem> item;
        for (const LibraryItem& candidate : context().library.library()) {
            if (candidate.id == demo::concertoId)
                item = candidate;
        }
        ASSERT_TRUE(item) << "the demo concerto is not in the library";
        const std::optional<Score> opened = wait(openScoreFromLibrary({ context().score, context().library, context().navigation },
                                                                      *item, OpenedFrom::grid));
        ASSERT_TRUE(opened);
    }

    // Opens the demo concerto, puts the movements (by position) in the playlist, starts the
    // session as the score screen's start button does, and waits until it is ready.
    void startSession(const QList<int>& movements = { 0 })
    {
        openConcerto();
        const Score score = *context().score.currentScore();
        for (int index : movements)
            playlist().addMovement(score, score.setupMovements.at(index));
        ASSERT_TRUE(startSessionFromScore(playlist(), context().score, context().navigation));
        waitFor([this] { return !playlist().isSessionLoading(); }, "the session start");
        finishAnimations();
    }

    void advance(qint64 ms)
    {
        scheduler->advance(ms);
        finishAnimations();
    }

    // The loudest sample the device rendered over the next `ms` of virtual time.
    float heard(qint64 ms)
    {
        heardPeak = 0.0f;
        advance(ms);
        return heardPeak;
    }

    void finishAnimations()
    {
        scheduler->drain();
        for (CrossFade* fade : app->window().findChildren<CrossFade*>())
            fade->finish();
        QCoreApplication::processEvents();
    }

    void resize(int width, int height)
    {
        app->window().resize(width, height);
        QCoreApplication::processEvents();
        finishAnimations();
    }

    template <typename T>
    T* find(const QString& name = QString()) const
    {
        // The visible one, where the wide and the narrow body both hold such a widget.
        for (T* widget : app->window().findChildren<T*>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QTemporaryDir documents;
    // Set before start() for a device whose input brings the output back (the recorder).
    std::optional<audio::SimulatedInput> simulatedInput;
    audio::ManualDevice* manual = nullptr;
    ScriptedFolderPicker* folderPicker = nullptr;
    float heardPeak = 0.0f;
    VirtualScheduler* scheduler = nullptr;
    RecordingBrowser* browser = nullptr;
    ScriptedMidiBackend* midi = nullptr;
    std::unique_ptr<Application> app;
};

} // namespace quorvel::test
