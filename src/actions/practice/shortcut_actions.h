#pragma once
// The player control's named actions, one record each, in a fixed order: the keys that raise the
// action, what it does, and the tooltip and icon of the on-screen button that does the same. The
// buttons of the player take their callback from this table, and the key bindings are made from
// it, so a button and its key always do the same thing. The table is rebuilt on every change of
// the playback holder: the stop keys follow one-pedal mode.
#include <QKeyCombination>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

class NavigationProvider;
class PlaylistProvider;

enum class PlayerIntent {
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
};

struct ShortcutAction {
    PlayerIntent intent;
    // Single keys, none of them with a modifier; empty when no key raises the action.
    QList<QKeyCombination> activators;
    std::function<void()> callback;
    std::optional<QString> tooltip;
    std::optional<char16_t> icon;
};

struct PlayerActionContext {
    PlaylistProvider& playlist;
    NavigationProvider& navigation;
    // Opens the find-score dialog over the window.
    std::function<void()> openFindScore;
};

QList<ShortcutAction> playerShortcutActions(const PlayerActionContext& context);
// The record of one intent in a table.
const ShortcutAction& shortcutAction(const QList<ShortcutAction>& table, PlayerIntent intent);

// The metronome volume one step down (-1) or up (+1): a tenth, kept within 0.0 to 1.0, rounded
// to a tenth with halves away from zero.
double steppedMetronomeVolume(double volume, int direction);

} // namespace quorvel
