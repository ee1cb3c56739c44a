/*
 * Keeps one button per session movement and checks the one for the current movement. The owner
 * calls follow() after playlist changes; buttons are made anew when the list of keys differs,
 * otherwise just their checked state is adjusted.
 */
#include "components/practice/movement_buttons.h"

#include "providers/playlist/playlist_provider.h"

#include <QAbstractButton>

namespace quorvel {

MovementButtons::MovementButtons(PlaylistProvider& playlist, QObject* owner, Make make)
    : _playlist(playlist)
    , _owner(owner)
    , _make(std::move(make))
{
}

void MovementButtons::follow()
{
    const Playlist& list = _playlist.playlist();
    QStringList keys;
    for (const SessionMovement& movement : list.sessionMovements())
        keys << movement.movementKey;
    if (keys != _keys) {
        _keys = keys;
        qDeleteAll(_buttons);
        _buttons.clear();
        for (const SessionMovement& movement : list.sessionMovements()) {
            QAbstractButton* button = _make(movement);
            // Copied into the lambda, as the click comes long after this loop's movement reference
            // is gone.
            const QString key = movement.movementKey;
            PlaylistProvider& playlist = _playlist;
            QObject::connect(button, &QAbstractButton::clicked, _owner, [&playlist, key] { playlist.setMovementIndexByKey(key); });
            _buttons << button;
        }
    }
    // Without a current movement the comparison is false for every key, so no button is to be
    // checked.
    const std::optional<QString>& current = list.current().movementKey;
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        const bool checked = current == _keys[i];
        if (_buttons[i]->isChecked() != checked)
            _buttons[i]->setChecked(checked);
    }
}

} // namespace quorvel
