#pragma once
// The practice screen's named actions as data, one row each: which intent, the keys that raise it
// by default, what it does, whether it may act now, the face of the on-screen control that does
// the same (tooltip and icon) and the line the help screen's shortcut table shows. The on-screen
// buttons and the keys run the same row through the presenter, so a button and its key always
// do the same thing. A new action is a new row; the keys a performer chooses (a pedal learnt)
// replace the defaults in the presenter's key map, never here.
//
// Rows of the player control come first, in the order the player keeps them, then those of the
// modes row of the wide body (session dialog and section volume), which act only while that row
// is shown; rows added since follow them at the end, each with its place.
#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class PracticePresenter;

enum class PracticeIntent {
    HandlePreviousSection,
    HandleNextSection,
    StartOrContinue,
    Stop,
    Loop,
    PerfMode,
    Skip,
    Exit,
    AutoContinue,
    ToggleMetronomeIntent,
    DecreaseVolumeIntent,
    IncreaseVolumeIntent,
    EnableMetronomeBellIntent,
    OpenGlobalSearchIntent,
    OpenSessionDialogIntent,
    IncreaseSectionVolumeIntent,
    DecreaseSectionVolumeIntent,
    // The recorder: the record switch, and a tap of the tap-along calibration.
    ToggleRecordingIntent,
    TapAlongIntent,
    // Tells a screen reader where the music is.
    WhereAmI,
    TempoDownIntent,
    TempoUpIntent,
    LadderStepBackIntent,
    CountInIntent,
};

// Where on the screen an action lives: the player control is shown by both bodies, the modes
// row by the wide one only.
enum class ActionPlace { playerControl, modesRow };

// The help screen's categories of practice keys, in the order it shows them.
enum class HelpCategory { playback, practice, other };

struct HelpLine {
    HelpCategory category;
    // Where the line stands within its category.
    int order;
    QString description;
};

struct ShortcutAction {
    PracticeIntent intent;
    // The intent's name as the event log writes it ("StartOrContinue").
    QString name;
    ActionPlace place;
    // The keys that raise the action by default; none of them with a modifier.
    QList<QKeyCombination> activators;
    // A held key repeats the action at the keyboard's rate; a held Enter or a pedal that repeats
    // must not run into the next section, so start-or-continue acts once per press.
    bool repeats;
    void (*callback)(PracticePresenter& presenter);
    // Whether the action may act now; it does nothing (and its key goes nowhere else) otherwise.
    bool (*enabled)(const PracticePresenter& presenter);
    // The on-screen control does nothing in performance mode, though the key still acts (the
    // holder keeps the setting and ignores it while performance mode lasts).
    bool controlIgnoredInPerformanceMode;
    std::optional<QString> tooltip;
    std::optional<char16_t> icon;
    std::optional<HelpLine> help;
};

// Every row, player control first.
const QList<ShortcutAction>& practiceActions();
// The row of one intent.
const ShortcutAction& shortcutAction(PracticeIntent intent);
// The row an action id names (its name, as bindings are stored by); none for a name no row has.
const ShortcutAction* shortcutActionNamed(const QString& name);
// What the row does, for a person: its help line, else its name.
QString actionDescription(const ShortcutAction& action);

// The metronome volume one step down (-1) or up (+1): a tenth, kept within 0.0 to 1.0, rounded
// to a tenth with halves away from zero.
double steppedMetronomeVolume(double volume, int direction);

} // namespace quorvel
