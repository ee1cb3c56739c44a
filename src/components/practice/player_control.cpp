#include "components/practice/player_control.h"

#include "components/icon_button.h"
#include "components/practice/metronome_display.h"
#include "components/practice/metronome_volume.h"
#include "components/practice/player_key_map.h"
#include "actions/practice/practice_context.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/fonts.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace quorvel {

PlayerControl::PlayerControl(PracticeContext& practice, QWidget* parent)
    : QWidget(parent)
    , _keys(new PlayerKeyMap(*this, practice.actionContext(this)))
{
    setObjectName(QStringLiteral("playerControl"));
    const ShortcutAction& previous = shortcutAction(actions(), PlayerIntent::HandlePreviousSection);
    const ShortcutAction& next = shortcutAction(actions(), PlayerIntent::HandleNextSection);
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
    connect(_keys, &PlayerKeyMap::tableChanged, this, &PlayerControl::actionsChanged);
}

const QList<ShortcutAction>& PlayerControl::actions() const
{
    return _keys->table();
}

void PlayerControl::run(PlayerIntent intent) const
{
    _keys->trigger(intent);
}

} // namespace quorvel
