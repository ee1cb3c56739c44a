#pragma once
// The whole program on the offscreen platform, pointed at the local content service, with a
// reachability the test reports, a virtual-time scheduler that renders the audio engine's manual
// device (unless the test brings its own device), a browser that only records, and a folder
// picker and file manager that the test scripts. Waits are on the holders' signals; nothing sleeps.
#include "support/recording_browser.h"
#include "support/update_fakes.h"
#include "../controllers/storage_fixture.h"

#include "app/application.h"
#include "app/main_window.h"
#include "audio/manual_device.h"
#include "components/cross_fade.h"
#include "layout/responsive_layout.h"
#include "platform/reachability.h"
#include "platform/virtual_scheduler.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/score_provider.h"
#include "components/library/composer_score_list.h"
#include "components/library/library_section.h"
#include "components/library/library_view.h"
#include "screens/library_screen.h"

#include <QSignalSpy>
#include <functional>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel::test {

// The fixture catalogue's violin concerto.
inline const QString violinId = QStringLiteral("score-marchetti-violin");

class ScriptedReachability final : public Reachability {
public:
    QCoro::Task<bool> isReachable() override { co_return status().value_or(false); }
    void report(bool reachable) { _report(reachable); }
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Starts the program; a first report (online or offline) comes before the library fetch
    // that the library holder starts at once, as it does when the monitor is quick.
    void start(std::optional<bool> firstReport = true, const QSize& size = { 1440, 900 })
    {
        auto reachability = std::make_unique<ScriptedReachability>();
        monitor = reachability.get();
        if (firstReport)
            monitor->report(*firstReport);
        auto recording = std::make_unique<RecordingBrowser>();
        browser = recording.get();
        auto picker = std::make_unique<ScriptedFolderPicker>();
        folderPicker = picker.get();
        auto files = std::make_unique<RecordingFileManager>();
        fileManager = files.get();
        Settings settings = serviceSettings(documents.path());
        settings.donationLink = QStringLiteral("https://donate.example/quorvel");
        settings.bugReportLink = QStringLiteral("https://chat.example/bugs");
        settings.cmsToken = cmsToken;
        if (adjustSettings)
            adjustSettings(settings);
        auto virtualTime = std::make_unique<VirtualScheduler>();
        clock = virtualTime.get();
        auto requestTime = std::make_unique<VirtualScheduler>();
        requestClock = requestTime.get();
        if (!audioDevice) {
            auto device = std::make_unique<audio::ManualDevice>();
            audio::ManualDevice* manual = device.get();
            // The engine's output follows the virtual clock: each span of time renders its frames.
            clock->setRenderHook([manual](qint64 fromMs, qint64 toMs) {
                if (manual->isStarted())
                    manual->render(int((toMs - fromMs) * 48));
            });
            audioDevice = std::move(device);
        }
        app = std::make_unique<Application>(settings, Application::Options {
            .preferencesFile = documents.filePath(QStringLiteral("preferences.ini")),
            .reachability = std::move(reachability),
            .scheduler = std::move(virtualTime),
            .browser = std::move(recording),
            .audioDevice = std::move(audioDevice),
            .folderPicker = std::move(picker),
            .fileManager = std::move(files),
            .networkScheduler = std::move(requestTime),
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        app->window().resize(size);
        QCoreApplication::processEvents();
    }

    AppContext& context() const { return app->context(); }
    ResponsiveLayout& layout() const { return app->layout(); }
    LibraryScreen& libraryScreen() const { return *app->window().findChild<LibraryScreen*>(); }

    // Waits for the library fetch in flight to end, then ends the cross-fade.
    void waitForLibrary()
    {
        QSignalSpy changed(&context().library, &LibraryProvider::changed);
        while (context().library.isLoading())
            ASSERT_TRUE(changed.wait(10000)) << "the library fetch did not end";
        finishAnimations();
    }

    void finishAnimations()
    {
        QCoreApplication::processEvents();
        for (CrossFade* fade : app->window().findChildren<CrossFade*>())
            fade->finish();
    }

    // Clicks the library card of the score with this identifier once the grid has scrolled it
    // into view, as a person would; false when the library lists no such score.
    bool clickLibraryCard(const QString& id)
    {
        const std::optional<LibrarySection::CardPlace> place = libraryScreen().libraryView()->section()->showScore(id);
        if (!place)
            return false;
        QCoreApplication::processEvents();
        QTest::mouseClick(place->list->viewport(), Qt::LeftButton, {}, place->list->cardRect(place->row).center());
        return true;
    }

    // Waits for the score screen to be shown (the end of opening a score).
    void waitForScoreScreen()
    {
        QSignalSpy changed(&context().navigation, &NavigationProvider::changed);
        while (context().navigation.currentIndex() != NavigationProvider::score)
            ASSERT_TRUE(changed.wait(10000)) << "the score screen was not shown";
        QCoreApplication::processEvents();
    }

    void resize(int width, int height)
    {
        app->window().resize(width, height);
        QCoreApplication::processEvents();
    }

    QTemporaryDir documents;
    // The CMS token the program gets; none unless a test that writes sets it before start().
    std::optional<QString> cmsToken;
    // Changes the program's settings before start() (a test may scope the service's address).
    std::function<void(Settings&)> adjustSettings;
    VirtualScheduler* clock = nullptr;
    // The clock of the requests' deadlines: it moves only when a test advances it, so that time
    // played on `clock` never ends a real request that is slower than virtual time.
    VirtualScheduler* requestClock = nullptr;
    ScriptedReachability* monitor = nullptr;
    RecordingBrowser* browser = nullptr;
    // Set before start() to play through this device instead of the default output.
    std::unique_ptr<audio::AudioDevice> audioDevice;
    ScriptedFolderPicker* folderPicker = nullptr;
    RecordingFileManager* fileManager = nullptr;
    std::unique_ptr<Application> app;
};

} // namespace quorvel::test
