#include "app/application.h"

#include "app/main_window.h"
#include "app/shell_shortcuts.h"
#include "audio/audio_engine.h"
#include "components/accessibility.h"
#include "components/folder_dialog.h"
#include "components/performance/performance_sidebar.h"
#include "components/sessions/session_dialogs.h"
#include "controllers/persistent_data_controller.h"
#include "layout/responsive_layout.h"
#include "layout/side_panel.h"
#include "layout/tablet_drawer.h"
#include "platform/browser.h"
#include "platform/file_manager.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "platform/qt_scheduler.h"
#include "providers/app_connection.h"
#include "providers/app_update_service.h"
#include "providers/library_provider.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/storage_playlist_media.h"
#include "providers/score_provider.h"
#include "providers/theme_provider.h"
#include "screens/admin_screen.h"
#include "screens/help_screen.h"
#include "screens/library_screen.h"
#include "screens/performance_screen.h"
#include "screens/score_screen.h"
#include "theme/dark_palette.h"
#include "theme/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcApp, "quorvel.app")

Application::Application(Settings settings)
    : Application(std::move(settings), Options {})
{
}

Application::Application(Settings settings, Options options)
    : _settings(std::move(settings))
{
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel Project"));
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
    _scheduler = options.scheduler ? std::move(options.scheduler) : std::make_unique<QtScheduler>();
    _browser = options.browser ? std::move(options.browser) : std::make_unique<DesktopBrowser>();
    if (options.reachability) {
        _reachability = std::move(options.reachability);
    } else {
        auto monitor = std::make_unique<HttpReachability>(_settings.cmsApiBase, *_scheduler);
        monitor->start();
        _reachability = std::move(monitor);
    }

    _networkScheduler = std::move(options.networkScheduler);
    _http = std::make_unique<HttpClient>(_networkScheduler ? *_networkScheduler : *_scheduler, _settings.requestDeadlines);
    // A request that fails to reach the service has the connection checked at once.
    QObject::connect(_http.get(), &HttpClient::requestEnded, _reachability.get(), &Reachability::noteRequestEnded);
    _fileManager = options.fileManager ? std::move(options.fileManager) : std::make_unique<DesktopFileManager>();

    _prepareWindow();
    _folderPicker = options.folderPicker ? std::move(options.folderPicker)
                                         : std::make_unique<FolderDialog>(_window.get());
    _createHolders(std::move(options.audioDevice));
    _buildFrame();
    qCInfo(lcApp).noquote() << "started, version" << QApplication::applicationVersion() << "content service"
                            << (_settings.cmsApiBase.isEmpty() ? QStringLiteral("not configured") : _settings.cmsApiBase);
}

Application::~Application()
{
    // Out of sight before the holders go: the holders are destroyed before the window, and a
    // shown screen that follows a holder draws itself when it changes (a cross-fade takes a
    // picture of what it showed), which would reach holders already gone.
    if (_window)
        _window->hide();
    // Requests still under way end now, while the holders that wait for them exist: their
    // coroutines resume with the program's end as the failure and finish, instead of resuming
    // later inside holders already gone.
    if (_http)
        _http->closeAll();
}

void Application::_prepareWindow()
{
    _window = std::make_unique<MainWindow>();
    _window->setWindowTitle(QStringLiteral("Quorvel Project"));
    _window->showCentredAndFocus();
}

void Application::_createHolders(std::unique_ptr<audio::AudioDevice> audioDevice)
{
    _theme = std::make_unique<ThemeProvider>();
    _navigation = std::make_unique<NavigationProvider>();
    _connection = std::make_unique<AppConnection>(*_reachability, _http.get());
    // Its creation starts the version check.
    _update = std::make_unique<AppUpdateService>(*_http, _settings, *_folderPicker, *_fileManager);

    _storage = std::make_unique<PersistentDataController>(*_http, _settings, *_reachability);
    _library = std::make_unique<LibraryProvider>(*_storage, *_preferences);
    _score = std::make_unique<ScoreProvider>(*_storage);
    // The engine opens its device only when the first session starts, not here.
    _engine = std::make_unique<audio::AudioEngine>(std::move(audioDevice));
    _playbackBackend = std::make_unique<EnginePlaybackBackend>(*_engine, _http.get());
    _playlistMedia = std::make_unique<StoragePlaylistMedia>(*_storage);
    _playlist = std::make_unique<PlaylistProvider>(*_scheduler, *_playbackBackend, *_playlistMedia,
                                                   *_preferences);

    _context = std::make_unique<AppContext>(AppContext {
        .settings = _settings,
        .preferences = *_preferences,
        .scheduler = *_scheduler,
        .reachability = *_reachability,
        .browser = *_browser,
        .storage = *_storage,
        .theme = *_theme,
        .navigation = *_navigation,
        .connection = *_connection,
        .update = *_update,
        .library = *_library,
        .score = *_score,
        .playlist = *_playlist,
    });
}

void Application::_buildFrame()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyTheme(*application, _theme->themeData());

    AppContext& context = *_context;
    const QList<QWidget*> screens {
        new LibraryScreen(context),
        new PerformanceScreen(context, sessionSeams(context)),
        new ScoreScreen(context),
        new HelpScreen(context),
        new AdminScreen(context),
    };
    _layout = new ResponsiveLayout(context, screens);
    _window->setCentralWidget(_layout);
    // The practice screen's side panel, on the desktop and in the tablet drawer.
    const SidePanel::SidebarFactory sidebar = [&context](OpacityProvider& opacity) {
        return new PerformanceSidebar(context, opacity);
    };
    _layout->sidePanel().setSidebarFactory(sidebar);
    if (SidePanel* drawer = _layout->drawer().panel())
        drawer->setSidebarFactory(sidebar);
    _shortcuts = new ShellShortcuts(*_window, *_navigation);

    // The one theme never changes today, but a replaced theme must reach every widget.
    QObject::connect(_theme.get(), &ThemeProvider::changed, _window.get(), [this] {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            applyTheme(*application, _theme->themeData());
    });
}

} // namespace quorvel
