#pragma once
// The application-wide objects every screen and layout may reach: the settings, the platform
// seams and the state holders, created once at start-up and alive until the process ends.
// Widgets receive it by reference and keep only the references they need.
#include <QString>

namespace quorvel {

struct Settings;
class Browser;
class MidiPedals;
class FolderPicker;
class PersistentDataController;
class PreferenceStore;
class Scheduler;
class Reachability;
class ThemeProvider;
class NavigationProvider;
class AppConnection;
class AppUpdateService;
class LibraryProvider;
class ScoreProvider;
class PlaylistProvider;
class AudioSetupProvider;
class TakesProvider;
class PracticePresenter;
class PracticeLogProvider;
class SettingsProvider;
class TuningProvider;

struct AppContext {
    // The settings in effect (they change when the preferences dialog changes them) and their
    // holder, which says where each comes from and takes the dialog's choices.
    const Settings& settings;
    SettingsProvider& settingsProvider;
    PreferenceStore& preferences;
    Scheduler& scheduler;
    Reachability& reachability;
    Browser& browser;
    // The MIDI foot controllers: every MIDI input port, its presses on the UI thread.
    MidiPedals& midiPedals;
    // Where the user chooses a folder, or a file to save what is exported (a take's mix, the
    // practice log).
    FolderPicker& folderPicker;
    // The holders' storage controller; it keeps no data of its own, so the session store and
    // other short-lived users may share it.
    PersistentDataController& storage;

    // The state holders, in the order they are created.
    ThemeProvider& theme;
    NavigationProvider& navigation;
    AppConnection& connection;
    AppUpdateService& update;
    LibraryProvider& library;
    ScoreProvider& score;
    PlaylistProvider& playlist;
    // The sound devices and the latency calibration; the takes, their recorder and listening
    // back.
    AudioSetupProvider& audioSetup;
    TakesProvider& takes;
    // What drives the practice screen (its actions and keys), made after the holders.
    PracticePresenter& practice;
    // What was practised, per score.
    PracticeLogProvider& practiceLog;
    // The orchestra's tuning: the preferences' and each score's own.
    TuningProvider& tuning;
};

} // namespace quorvel
