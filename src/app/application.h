#pragma once
// Starts the program in its fixed order and keeps everything alive until the process ends:
// fonts and theme, the window (prepared, centred, shown, focused), the state holders (each
// once, in the order later ones depend on), then the frame with its layout, screens and
// shortcuts. main() makes one; UI tests make one with their own seams.
#include "audio/audio_device.h"
#include "components/app_context.h"
#include "platform/browser.h"
#include "platform/settings.h"

#include <QString>

#include <memory>

namespace quorvel {

class AppConnection;
class EnginePlaybackBackend;
class HttpClient;
class LibraryProvider;
class MainWindow;
class NavigationProvider;
class PersistentDataController;
class PlaylistProvider;
class PreferenceStore;
class Reachability;
class ResponsiveLayout;
class Scheduler;
class ScoreProvider;
class ShellShortcuts;
class StoragePlaylistMedia;
class ThemeProvider;

namespace audio {
class AudioEngine;
}

class Application {
public:
    struct Options {
        // Where the preferences live; empty means PreferenceStore::defaultLocation().
        QString preferencesFile;
        // Replaces the monitor that probes the content service (tests inject their own).
        std::unique_ptr<Reachability> reachability;
        // Replaces the Qt-timer scheduler (tests inject a virtual-time one).
        std::unique_ptr<Scheduler> scheduler;
        // Replaces the desktop's browser (tests record the addresses instead).
        std::unique_ptr<Browser> browser;
        // Replaces the default output (tests render on a manual device in virtual time).
        std::unique_ptr<audio::AudioDevice> audioDevice;
    };

    explicit Application(Settings settings);
    Application(Settings settings, Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MainWindow& window() const { return *_window; }
    AppContext& context() const { return *_context; }
    ResponsiveLayout& layout() const { return *_layout; }
    // The holders' storage controller (tools use it to cache scores before going offline).
    PersistentDataController& storage() const { return *_storage; }

private:
    void _prepareWindow();
    void _createHolders();
    void _buildFrame();

    Settings _settings;
    std::unique_ptr<PreferenceStore> _preferences;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Reachability> _reachability;
    std::unique_ptr<Browser> _browser;
    // Handed to the engine when the holders are created.
    std::unique_ptr<audio::AudioDevice> _audioDevice;
    std::unique_ptr<HttpClient> _http;
    // The holders' shared collaborators: one storage controller over the shared HTTP client,
    // and the audio engine behind the playback holder's seams.
    std::unique_ptr<PersistentDataController> _storage;
    std::unique_ptr<audio::AudioEngine> _engine;
    std::unique_ptr<EnginePlaybackBackend> _playbackBackend;
    std::unique_ptr<StoragePlaylistMedia> _playlistMedia;
    std::unique_ptr<MainWindow> _window;

    // The state holders, in creation order; destroyed in reverse.
    std::unique_ptr<ThemeProvider> _theme;
    std::unique_ptr<NavigationProvider> _navigation;
    std::unique_ptr<AppConnection> _connection;
    // AppUpdateService belongs here, between AppConnection and LibraryProvider, once it exists.
    std::unique_ptr<LibraryProvider> _library;
    std::unique_ptr<ScoreProvider> _score;
    std::unique_ptr<PlaylistProvider> _playlist;

    std::unique_ptr<AppContext> _context;
    ResponsiveLayout* _layout = nullptr;     // owned by the window
    ShellShortcuts* _shortcuts = nullptr;    // owned by the window
};

} // namespace quorvel
