/*
 * Lays out the section buttons around the metronome display and runs them from a table of named
 * actions. The table is taken in the constructor, before the buttons that need its icons and
 * tooltips, and run() looks an action up at the moment of the click, so a replaced table takes
 * effect without new connections. Changes of the playback reach _update, which replaces the table
 * only when its stop keys no longer fit one-pedal mode, then emits actionsChanged.
 */
#include "components/player/player_control.h"

#include "components/icon_button.h"
#include "components/player/metronome_display.h"
#include "components/player/metronome_volume.h"
#include "components/player/practice_context.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/fonts.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace quorvel {

PlayerControl::PlayerControl(PracticeContext& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _actions(practice.shortcutActions(this))
{
    setObjectName(QStringLiteral("playerControl"));
    // Both actions need an icon and a tooltip, which are read below without a test. These
    // references point into _actions, so they must not be kept beyond a rebuild of the table.
    const ShortcutAction& previous = shortcutAction(_actions, PlayerIntent::HandlePreviousSection);
    const ShortcutAction& next = shortcutAction(_actions, PlayerIntent::HandleNextSection);
    _previous = new IconButton(practice.theme(), *previous.icon, *previous.tooltip);
    _next = new IconButton(practice.theme(), *next.icon, *next.tooltip);
    _previous->setObjectName(QStringLiteral("previousSectionButton"));
    _next->setObjectName(QStringLiteral("nextSectionButton"));
    for (IconButton* button : { _previous, _next }) {
        button->setIconSize(32);
        button->setFixedSize(56, 56);
    }
    _metronome = new MetronomeDisplay(practice);
    _volume = new MetronomeVolume(practice);

    // Previous, the display (twice as wide as each side) and next, then the sound controls.
    auto* row = new QGridLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setHorizontalSpacing(0);
    row->setColumnStretch(0, 1);
    row->setColumnStretch(1, 2);
    row->setColumnStretch(2, 1);
    row->addWidget(_previous, 0, 0, Qt::AlignCenter);
    row->addWidget(_metronome, 0, 1, Qt::AlignCenter);
    row->addWidget(_next, 0, 2, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, 0, sideMargin, 0);
    layout->setSpacing(12);
    layout->addLayout(row);
    layout->addWidget(_volume, 0, Qt::AlignHCenter);

    connect(_previous, &QAbstractButton::clicked, this, [this] { run(PlayerIntent::HandlePreviousSection); });
    connect(_next, &QAbstractButton::clicked, this, [this] { run(PlayerIntent::HandleNextSection); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PlayerControl::_update);
}

void PlayerControl::run(PlayerIntent intent) const
{
    const ShortcutAction& action = shortcutAction(_actions, intent);
    // An action without a callback is passed over, so running it does nothing.
    if (action.callback)
        action.callback();
}

void PlayerControl::_update()
{
    // Only the stop keys change (with one-pedal mode); the rest of the table stays the same.
    const bool stopKeys = !shortcutAction(_actions, PlayerIntent::Stop).activators.isEmpty();
    // Stop has keys exactly when one-pedal mode is off. With keys present and the mode off, both
    // sides are true and the table stays; once the mode goes on, the right side turns false and
    // the table is taken again.
    if (stopKeys == !_practice.playlist().settings().onePedalMode())
        return;
    _actions = _practice.shortcutActions(this);
    emit actionsChanged();
}

} // namespace quorvel
