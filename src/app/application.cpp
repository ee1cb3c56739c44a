#include "app/application.h"

#include "actions/practice/practice_presenter.h"
#include "actions/follow_tuning.h"
#include "actions/leave_practice.h"
#include "app/main_window.h"
#include "app/shell_shortcuts.h"
#include "audio/audio_engine.h"
#include "components/accessibility.h"
#include "components/announcer.h"
#include "components/folder_dialog.h"
#include "components/message_bar.h"
#include "components/practice/performance_sidebar.h"
#include "components/preferences/preferences_dialog.h"
#include "components/recorder_notices.h"
#include "components/sessions/session_dialogs.h"
#include "controllers/persistent_data_controller.h"
#include "layout/responsive_layout.h"
#include "layout/side_panel.h"
#include "layout/tablet_drawer.h"
#include "platform/browser.h"
#include "platform/detached_task.h"
#include "platform/file_manager.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/midi_pedals.h"
#include "platform/memory_policy.h"
#include "platform/preference_store.h"
#include "platform/qt_scheduler.h"
#include "platform/rtmidi_backend.h"
#include "providers/app_connection.h"
#include "providers/app_update_service.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/storage_playlist_media.h"
#include "providers/recorder/audio_setup_provider.h"
#include "providers/tuning_provider.h"
#include "providers/recorder/takes_provider.h"
#include "controllers/take_store.h"
#include "controllers/practice_log_store.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"
#include "providers/settings_provider.h"
#include "providers/theme_provider.h"
#include "screens/admin_screen.h"
#include "screens/help_screen.h"
#include "screens/library_screen.h"
#include "screens/performance_screen.h"
#include "screens/score_screen.h"
#include "theme/constants.h"
#include "theme/dark_palette.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcApp, "quorvel.app")

Application::Application(Settings settings)
    : Application(std::move(settings), Options {})
{
}

Application::Application(Settings settings, Options options)
{
    returnLargeBlocksToTheSystem();
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    // The running version as the platform reports it; the update holder and the status bar read it.
    QApplication::setApplicationVersion(options.runningVersion.isEmpty() ? QStringLiteral(QUORVEL_VERSION)
                                                                         : options.runningVersion);
    // Desktops match the window to its desktop entry (and so to its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/images/quorvel_icon.png")));
    loadFonts();
    installAccessibilityRules();

    const QString preferencesFile =
        options.preferencesFile.isEmpty() ? PreferenceStore::defaultLocation() : options.preferencesFile;
    _preferences = std::make_unique<PreferenceStore>(preferencesFile);
    _keychain = options.keychain ? std::move(options.keychain) : std::make_unique<SystemKeychain>();
    _settings = options.settingsInput
        ? std::make_unique<SettingsProvider>(std::move(settings), std::move(*options.settingsInput), *_preferences, *_keychain)
        : std::make_unique<SettingsProvider>(std::move(settings), *_preferences, *_keychain);
    const Settings& current = _settings->settings();
    _scheduler = options.scheduler ? std::move(options.scheduler) : std::make_unique<QtScheduler>();
    _browser = options.browser ? std::move(options.browser) : std::make_unique<DesktopBrowser>();
    if (options.reachability) {
        _reachability = std::move(options.reachability);
    } else {
        auto monitor = std::make_unique<HttpReachability>(current.cmsApiBase, *_scheduler);
        monitor->start();
        _httpReachability = monitor.get();
        _reachability = std::move(monitor);
    }

    _networkScheduler = std::move(options.networkScheduler);
    _http = std::make_unique<HttpClient>(_networkScheduler ? *_networkScheduler : *_scheduler, current.requestDeadlines);
    // A request that fails to reach the service has the connection checked at once.
    QObject::connect(_http.get(), &HttpClient::requestEnded, _reachability.get(), &Reachability::noteRequestEnded);
    _fileManager = options.fileManager ? std::move(options.fileManager) : std::make_unique<DesktopFileManager>();
    // Every MIDI input port is opened from the start, so a pedal works as soon as it is bound.
    _midiPedals = std::make_unique<MidiPedals>(options.midiBackend ? std::move(options.midiBackend)
                                                                   : std::make_unique<RtMidiBackend>(),
                                               *_scheduler, MidiPedals::Options::fromPreferences(*_preferences));

    _prepareWindow();
    _folderPicker = options.folderPicker ? std::move(options.folderPicker)
                                         : std::make_unique<FolderDialog>(_window.get());
    _createHolders(std::move(options.audioDevice));
    _buildFrame();
    qCInfo(lcApp).noquote() << "started, version" << QApplication::applicationVersion() << "content service"
                            << (current.cmsApiBase.isEmpty() ? QStringLiteral("not configured") : current.cmsApiBase);
    QObject::connect(_settings.get(), &SettingsProvider::serviceChanged, _window.get(), [this] { _followServiceSettings(); });
}

void Application::_followServiceSettings()
{
    const Settings& settings = _settings->settings();
    qCInfo(lcApp).noquote() << "settings changed: content service"
                            << (settings.cmsApiBase.isEmpty() ? QStringLiteral("not configured") : settings.cmsApiBase);
    _storage->setSettings(settings);
    if (_httpReachability)
        _httpReachability->setCmsApiBase(settings.cmsApiBase);
    _update->setSettings(settings);
    startDetached(_library->getLibrary(), QStringLiteral("reading the library of the new settings"));
}

Application::~Application()
{
    // Out of sight before the holders go: the holders are destroyed before the window, and a
    // shown screen that follows a holder draws itself when it changes (a cross-fade takes a
    // picture of what it showed), which would reach holders already gone.
    if (_window) {
        // Its dialogs are windows of their own, which hiding the window leaves shown.
        for (QDialog* dialog : _window->findChildren<QDialog*>())
            dialog->hide();
        _window->hide();
    }
    // A pass still under way (the program quit while a section played) is logged now, while
    // the screens that show the log and the context they read it through still exist.
    if (_practiceLog)
        _practiceLog->finish();
    // Requests still under way end now, while the holders that wait for them exist: their
    // coroutines resume with the program's end as the failure and finish, instead of resuming
    // later inside holders already gone.
    if (_http)
        _http->closeAll();
}

void Application::_prepareWindow()
{
    _window = std::make_unique<MainWindow>();
    _window->setWindowTitle(windowTitleFor(std::nullopt));
    _window->showPlaced(readWindowPlacement(*_preferences));
    QObject::connect(_window.get(), &MainWindow::closing, _window.get(),
                     [this](const WindowPlacement& placement) { writeWindowPlacement(*_preferences, placement); });
}

QString Application::windowTitleFor(const std::optional<Score>& score)
{
    // The document first and the program after it, as desktops title their windows; the
    // program's name in the title also keeps the window system from appending it again.
    return score ? score->shortTitle + QStringLiteral(" \u2014 Quorvel") : QStringLiteral("Quorvel");
}

void Application::_createHolders(std::unique_ptr<audio::AudioDevice> audioDevice)
{
    _theme = std::make_unique<ThemeProvider>();
    _navigation = std::make_unique<NavigationProvider>();
    _connection = std::make_unique<AppConnection>(*_reachability, _http.get());
    // Its creation starts the version check.
    _update = std::make_unique<AppUpdateService>(*_http, _settings->settings(), *_folderPicker, *_fileManager);

    _storage = std::make_unique<PersistentDataController>(*_http, _settings->settings(), *_reachability);
    _library = std::make_unique<LibraryProvider>(*_storage, *_preferences);
    _score = std::make_unique<ScoreProvider>(*_storage);
    // The engine opens its device only when the first session starts, not here.
    _engine = std::make_unique<audio::AudioEngine>(std::move(audioDevice));
    _playbackBackend = std::make_unique<EnginePlaybackBackend>(*_engine, _http.get());
    _playlistMedia = std::make_unique<StoragePlaylistMedia>(*_storage);
    _playlist = std::make_unique<PlaylistProvider>(*_scheduler, *_playbackBackend, *_playlistMedia,
                                                   *_preferences);
    // The devices chosen reach the engine before it first starts.
    _audioSetup = std::make_unique<AudioSetupProvider>(*_engine, *_preferences, *_scheduler);
    _takeStore = std::make_unique<TakeStore>(_storage->rootPath());
    _takes = std::make_unique<TakesProvider>(*_engine, *_playlist, *_playlistMedia, *_takeStore, *_audioSetup,
                                             *_scheduler, *_preferences);
    _practiceLogStore = std::make_unique<PracticeLogStore>(_storage->rootPath());
    _practiceLog = std::make_unique<PracticeLogProvider>(*_playlist, *_playbackBackend, *_practiceLogStore, *_scheduler);
    _practice = std::make_unique<PracticePresenter>(*_playlist, *_navigation, *_scheduler,
                                                    PracticePresenter::Recorder { _takes.get(), _audioSetup.get() });
    _tuning = std::make_unique<TuningProvider>(*_preferences, _storage->rootPath());
    followTuning(*_tuning, *_playlist, *_score, _tuning.get());
    // The keys and pedals the person bound, else the defaults.
    _practice->keepBindingsIn(*_preferences);

    _context = std::make_unique<AppContext>(AppContext {
        .settings = _settings->settings(),
        .settingsProvider = *_settings,
        .preferences = *_preferences,
        .scheduler = *_scheduler,
        .reachability = *_reachability,
        .browser = *_browser,
        .midiPedals = *_midiPedals,
        .folderPicker = *_folderPicker,
        .storage = *_storage,
        .theme = *_theme,
        .navigation = *_navigation,
        .connection = *_connection,
        .update = *_update,
        .library = *_library,
        .score = *_score,
        .playlist = *_playlist,
        .audioSetup = *_audioSetup,
        .takes = *_takes,
        .practice = *_practice,
        .practiceLog = *_practiceLog,
        .tuning = *_tuning,
    });
}

void Application::_buildFrame()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyTheme(*application, _theme->themeData());

    AppContext& context = *_context;
    // Each screen is built the first time it is shown: at start-up only the library.
    _layout = new ResponsiveLayout(context, {
        [&context] { return new LibraryScreen(context); },
        [&context] { return new PerformanceScreen(context); },
        [&context] { return new ScoreScreen(context); },
        [&context] { return new HelpScreen(context); },
        [&context] { return new AdminScreen(context); },
    });
    _window->setCentralWidget(_layout);
    // The practice screen's side panel, on the desktop and in the tablet drawer.
    const SidePanel::SidebarFactory sidebar = [&context](OpacityProvider& opacity) {
        return new PerformanceSidebar(context.theme, context.practice, opacity);
    };
    _layout->sidePanel().setSidebarFactory(sidebar);
    _layout->drawer().setSidebarFactory(sidebar);
    // The devices' and the recorder's notices in the window's message bar.
    new RecorderNotices(context, *_window);
    // What the music does, told to a screen reader from wherever the window is.
    auto* announcer = new Announcer(*_scheduler, _window.get());
    QObject::connect(_practice.get(), &PracticePresenter::announcement, announcer, &Announcer::announce);
    _shortcuts = new ShellShortcuts(*_window, *_navigation);
    _shortcuts->addCommand(Qt::Key_Q, [this] { _window->close(); });
    _shortcuts->addCommand(Qt::Key_Comma, [this] { showPreferences(*_context, _window.get()); });
    // Quitting asks the practice screen's question first, as leaving it does.
    _window->setCloseQuestion([this](std::function<void()> closeAfterAll) {
        if (!leaveNeedsSaveQuestion(*_playlist))
            return false;
        askToSaveBeforeLeaving(*_context, _window.get(), std::move(closeAfterAll));
        return true;
    });
    QObject::connect(_score.get(), &ScoreProvider::changed, _window.get(), [this] {
        _window->setWindowTitle(windowTitleFor(_score->currentScore()));
    });
    // A practice log that could not be read or written is said wherever the performer is.
    QObject::connect(_practiceLog.get(), &PracticeLogProvider::problemRaised, _layout, [this](const QString& text) {
        MessageBar* bar = MessageBar::of(_layout);
        if (!bar)
            return;
        MessageBarRequest request;
        request.text = text;
        request.width = 640;
        request.duration = std::chrono::milliseconds(8000);
        request.background = redColor;
        bar->showMessage(request);
    });

    // The one theme never changes today, but a replaced theme must reach every widget.
    QObject::connect(_theme.get(), &ThemeProvider::changed, _window.get(), [this] {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            applyTheme(*application, _theme->themeData());
    });
}

} // namespace quorvel
