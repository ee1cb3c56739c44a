#pragma once
// What drives the practice screen, apart from its widgets: the table of named actions with the
// bindings that lead to them (keys and MIDI pedals, pressed or held), one watch over the playback
// holder (its notifications coalesced), the clock of what is heard and what a screen reader is
// told of the music. The screen hands it every key and pedal it owns and every press of a
// practice control; the command line (render-run) hands it keys the same way. What needs a
// window (the find-score dialog, the session dialog) it asks for with a signal.
//
// The bindings start from the table's default keys; the person's own (a pedal learnt in the
// preferences) replace them and are stored. A key or pedal that only a press is bound to acts
// as it goes down; one that a hold is bound to as well acts when it comes up before the hold
// time, or holds at the hold time (PressHoldRecognizer).
//
// It lives as long as the holders, whether or not the screen is built.
#include "actions/input_bindings.h"
#include "actions/practice/heard_clock.h"
#include "actions/practice/playback_watch.h"
#include "actions/practice/practice_actions.h"
#include "actions/practice/practice_announcements.h"
#include "actions/practice/practice_key_map.h"
#include "actions/press_hold_recognizer.h"
#include "platform/midi_message.h"

#include <QObject>

#include <optional>

namespace quorvel {

class AudioSetupProvider;
class NavigationProvider;
class PlaylistProvider;
class PreferenceStore;
class Scheduler;
class TakesProvider;

// The recorder's holders, where there are any (the command line's render has none): the record
// key and the tap-along key act on them, and the practice screen's recorder shows them.
struct PracticeRecorder {
    TakesProvider* takes = nullptr;
    AudioSetupProvider* audioSetup = nullptr;
};

class PracticePresenter final : public QObject {
    Q_OBJECT
public:
    // Who asks for an action: a key, or an on-screen control.
    enum class Source { key, control };

    // The sections whose pages the screen shows: the current page and the one made ready to take
    // its place.
    struct Pages {
        std::optional<QString> current;
        std::optional<QString> next;
        bool operator==(const Pages&) const = default;
    };

    using Recorder = PracticeRecorder;

    PracticePresenter(PlaylistProvider& playlist, NavigationProvider& navigation, Scheduler& scheduler,
                      Recorder recorder = {}, QObject* parent = nullptr);

    PlaylistProvider& playlist() const { return _playlist; }
    NavigationProvider& navigation() const { return _navigation; }
    TakesProvider* takes() const { return _recorder.takes; }
    AudioSetupProvider* audioSetup() const { return _recorder.audioSetup; }
    Scheduler& scheduler() const { return _scheduler; }
    PlaybackWatch& watch() { return _watch; }
    HeardClock& clock() { return _clock; }
    PracticeAnnouncements& announcements() { return _announcements; }

    // ---- Bindings, by the actions' names in the table ------------------------------------
    // Every row's default keys, pressed.
    static InputBindings defaultBindings();
    const InputBindings& bindings() const { return _bindings; }
    // Replaces every binding at once; stored when the bindings are kept in the preferences.
    void setBindings(InputBindings bindings);
    // Back to the defaults, the stored bindings removed.
    void resetBindings();
    // Takes the bindings stored in the preferences (the defaults where none are) and stores
    // every later change there.
    void keepBindingsIn(PreferenceStore& preferences);

    // The keys pressed that raise an action: the bindings' pressed keys.
    const PracticeKeyMap& keyMap() const { return _keys; }
    // The keys that raise the intent now: the map's, except that the stop keys are gone while
    // one-pedal mode is on (both pedals then only start and continue).
    QList<QKeyCombination> keysOf(PracticeIntent intent) const;
    // Whether the key, pressed or held, raises an action: it then belongs to the practice screen.
    bool ownsKey(QKeyCombination key) const;

    // The wide body shows the modes row, whose actions act only while it is shown.
    void setModesRowShown(bool shown);
    bool isModesRowShown() const { return _modesRowShown; }

    bool isEnabled(PracticeIntent intent, Source from = Source::control) const;
    // Runs the action when it is enabled.
    void trigger(PracticeIntent intent, Source from = Source::control);
    // A key press; true when the key belongs to the practice screen, whether or not it acted now
    // (a key of an action not enabled, the stop keys in one-pedal mode, a held key of an action
    // that acts once per press, a key whose hold may still come), so that it goes to nothing
    // else. A held key repeats its pressed action where that repeats and no hold is bound.
    bool handleKey(QKeyCombination key, bool autoRepeat = false);
    // A key's release (not one of a held key's repeats).
    void handleKeyRelease(QKeyCombination key);
    // The keyboard went to another program: the keys held down are forgotten without acting.
    void releaseKeys();
    // A MIDI pedal pressed or released, debounced.
    void handlePedal(const MidiPedalEdge& edge);

    Pages pages() const;

    // What the find-score and the session actions ask of the window.
    void openFindScore() { emit findScoreRequested(); }
    void openSessionDialog() { emit sessionDialogRequested(); }
    // News for a screen reader (see PracticeAnnouncements): one line for a part with news of
    // its own, e.g. announce(AnnouncementKind::countIn, text).
    void announce(const QString& kind, const QString& text) { _announcements.announce(kind, text); }

signals:
    // A key of the practice screen was pressed (or, where a hold is bound to it, let go or held);
    // `action` names the intent about to run, empty when it does nothing now.
    void keyHandled(QKeyCombination key, const QString& action);
    // The same for a MIDI pedal's press or hold.
    void pedalHandled(const quorvel::MidiControl& control, const QString& action);
    void bindingsChanged();
    void findScoreRequested();
    void sessionDialogRequested();
    // News for the screen reader, to go to the window's announcer.
    void announcement(const QString& kind, const QString& text);

private:
    // Runs the binding's action when it may act now; tells who asked what ran.
    void _act(const InputBinding& binding, bool autoRepeat);
    void _rebuildKeyMap();

    PlaylistProvider& _playlist;
    NavigationProvider& _navigation;
    Recorder _recorder;
    Scheduler& _scheduler;
    PlaybackWatch _watch;
    HeardClock _clock;
    PracticeAnnouncements _announcements;
    InputBindings _bindings = defaultBindings();
    PracticeKeyMap _keys = PracticeKeyMap::fromBindings(_bindings);
    PreferenceStore* _preferences = nullptr;
    // Keys and pedals apart: the keyboard can go to another program while a pedal is held.
    PressHoldRecognizer _keyGestures;
    PressHoldRecognizer _pedalGestures;
    bool _modesRowShown = true;
};

} // namespace quorvel
