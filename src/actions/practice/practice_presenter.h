#pragma once
// What drives the practice screen, apart from its widgets: the table of named actions with the
// key map that leads to them, one watch over the playback holder (its notifications coalesced)
// and the clock of what is heard. The screen hands it every key it owns and every press of a
// practice control; the command line (render-run) hands it keys the same way. What needs a
// window (the find-score dialog, the session dialog) it asks for with a signal.
//
// It lives as long as the holders, whether or not the screen is built.
#include "actions/practice/heard_clock.h"
#include "actions/practice/playback_watch.h"
#include "actions/practice/practice_actions.h"
#include "actions/practice/practice_key_map.h"

#include <QObject>

#include <optional>

namespace quorvel {

class AudioSetupProvider;
class NavigationProvider;
class PlaylistProvider;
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
    PlaybackWatch& watch() { return _watch; }
    HeardClock& clock() { return _clock; }

    const PracticeKeyMap& keyMap() const { return _keys; }
    // Replaces every key binding at once.
    void setKeyMap(PracticeKeyMap keys);
    // The keys that raise the intent now: the map's, except that the stop keys are gone while
    // one-pedal mode is on (both pedals then only start and continue).
    QList<QKeyCombination> keysOf(PracticeIntent intent) const;

    // The wide body shows the modes row, whose actions act only while it is shown.
    void setModesRowShown(bool shown);
    bool isModesRowShown() const { return _modesRowShown; }

    bool isEnabled(PracticeIntent intent, Source from = Source::control) const;
    // Runs the action when it is enabled.
    void trigger(PracticeIntent intent, Source from = Source::control);
    // A key press without modifiers; true when the key belongs to the practice screen, whether
    // or not it acted now (a key of an action not enabled, the stop keys in one-pedal mode, a
    // held key of an action that acts once per press), so that it goes to nothing else.
    bool handleKey(QKeyCombination key, bool autoRepeat = false);

    Pages pages() const;

    // What the find-score and the session actions ask of the window.
    void openFindScore() { emit findScoreRequested(); }
    void openSessionDialog() { emit sessionDialogRequested(); }

signals:
    // A key of the practice screen was pressed; `action` names the intent about to run, empty
    // when it does nothing now.
    void keyHandled(QKeyCombination key, const QString& action);
    void keyMapChanged();
    void findScoreRequested();
    void sessionDialogRequested();

private:
    PlaylistProvider& _playlist;
    NavigationProvider& _navigation;
    Recorder _recorder;
    PlaybackWatch _watch;
    HeardClock _clock;
    PracticeKeyMap _keys = PracticeKeyMap::defaults();
    bool _modesRowShown = true;
};

} // namespace quorvel
