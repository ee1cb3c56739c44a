#pragma once
// Starts the program in its fixed order and keeps everything alive until the process ends:
// fonts and theme, the window (prepared, centred, shown, focused), the state holders (each
// once, in the order later ones depend on), then the frame with its layout, screens and
// shortcuts. main() makes one; UI tests make one with their own seams.
#include "audio/audio_device.h"
#include "components/app_context.h"
#include "models/score.h"
#include "platform/browser.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/midi_backend.h"
#include "platform/keychain.h"
#include "platform/scheduler.h"
#include "platform/settings.h"

#include <QString>

#include <memory>

namespace quorvel {

class AppConnection;
class AppUpdateService;
class EnginePlaybackBackend;
class HttpClient;
class HttpReachability;
class LibraryProvider;
class MainWindow;
class MidiPedals;
class NavigationProvider;
class PersistentDataController;
class PlaylistProvider;
class PracticeLogProvider;
class PracticeLogStore;
class PracticePresenter;
class PreferenceStore;
class Reachability;
class ResponsiveLayout;
class Scheduler;
class ScoreProvider;
class SettingsProvider;
class ShellShortcuts;
class StoragePlaylistMedia;
class AudioSetupProvider;
class TakeStore;
class TakesProvider;
class TuningProvider;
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
        // Replaces the default sound output (tests render a manual device in virtual time,
        // benchmarks use the null device).
        std::unique_ptr<audio::AudioDevice> audioDevice = nullptr;
        // Replace the folder dialog and the desktop's file manager (tests record what was asked).
        std::unique_ptr<FolderPicker> folderPicker = nullptr;
        std::unique_ptr<FileManager> fileManager = nullptr;
        // Replaces the system's MIDI input (RtMidi on the ALSA sequencer) with a scripted one.
        std::unique_ptr<MidiBackend> midiBackend = nullptr;
        // The version the program reports as running; the build's version when empty. The
        // gallery shows an update offered to an older program with it.
        QString runningVersion = {};
        // Where the settings were read from (the program's own command line and environment):
        // with it the preferences dialog's choices take their place among the other sources,
        // which are read again after each choice. Without it the given settings are used as
        // they are.
        std::optional<SettingsInput> settingsInput = std::nullopt;
        // Replaces the platform keychain (tests keep the token in memory).
        std::unique_ptr<Keychain> keychain = nullptr;
        // The clock of the requests' deadlines; the scheduler above when none is given. Tests
        // keep it apart, so that virtual time played through a screen never ends a real
        // request that is merely slower than the virtual clock.
        std::unique_ptr<Scheduler> networkScheduler = nullptr;
    };

    explicit Application(Settings settings);
    Application(Settings settings, Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    MainWindow& window() const { return *_window; }
    AppContext& context() const { return *_context; }
    ResponsiveLayout& layout() const { return *_layout; }
    // The one HTTP client (tests follow its requests).
    HttpClient& http() const { return *_http; }
    // The holders' storage controller (tools use it to cache scores before going offline).
    PersistentDataController& storage() const { return *_storage; }
    audio::AudioEngine& audioEngine() const { return *_engine; }

    // "Quorvel", or "<short title> — Quorvel" while a score is open.
    static QString windowTitleFor(const std::optional<Score>& score);

private:
    void _prepareWindow();
    void _createHolders(std::unique_ptr<audio::AudioDevice> audioDevice);
    void _buildFrame();
    // Hands new service settings to what uses them and reads the library from the new service.
    void _followServiceSettings();

    std::unique_ptr<PreferenceStore> _preferences;
    std::unique_ptr<Keychain> _keychain;
    std::unique_ptr<SettingsProvider> _settings;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<Scheduler> _networkScheduler;
    std::unique_ptr<Reachability> _reachability;
    // The reachability monitor when it is the program's own, which follows the settings.
    HttpReachability* _httpReachability = nullptr;
    std::unique_ptr<Browser> _browser;
    std::unique_ptr<HttpClient> _http;
    std::unique_ptr<FileManager> _fileManager;
    std::unique_ptr<MidiPedals> _midiPedals;
    // The holders' shared collaborators: one storage controller over the shared HTTP client,
    // and the audio engine behind the playback holder's seams.
    std::unique_ptr<PersistentDataController> _storage;
    std::unique_ptr<audio::AudioEngine> _engine;
    std::unique_ptr<EnginePlaybackBackend> _playbackBackend;
    std::unique_ptr<StoragePlaylistMedia> _playlistMedia;
    std::unique_ptr<MainWindow> _window;
    std::unique_ptr<FolderPicker> _folderPicker;

    // The state holders, in creation order; destroyed in reverse.
    std::unique_ptr<ThemeProvider> _theme;
    std::unique_ptr<NavigationProvider> _navigation;
    std::unique_ptr<AppConnection> _connection;
    std::unique_ptr<AppUpdateService> _update;
    std::unique_ptr<LibraryProvider> _library;
    std::unique_ptr<ScoreProvider> _score;
    std::unique_ptr<PlaylistProvider> _playlist;
    std::unique_ptr<TakeStore> _takeStore;
    std::unique_ptr<AudioSetupProvider> _audioSetup;
    std::unique_ptr<TakesProvider> _takes;
    std::unique_ptr<PracticeLogStore> _practiceLogStore;
    std::unique_ptr<PracticeLogProvider> _practiceLog;
    std::unique_ptr<PracticePresenter> _practice;
    std::unique_ptr<TuningProvider> _tuning;

    std::unique_ptr<AppContext> _context;
    ResponsiveLayout* _layout = nullptr;     // owned by the window
    ShellShortcuts* _shortcuts = nullptr;    // owned by the window
};

} // namespace quorvel
