#pragma once
// The buttons that choose the current movement, one per movement of the playlist in its order:
// made again only when the playlist's movements change, the current movement's button checked,
// and a press makes its movement current. The widget that shows them says how a button is made
// and where it stands; the buttons belong to that widget.
#include "models/playlist_classes.h"

#include <QList>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QObject;

namespace quorvel {

class PlaylistProvider;

class MovementButtons final {
public:
    // Makes the button of one movement and places it in the owner's layout.
    using Make = std::function<QAbstractButton*(const SessionMovement&)>;

    MovementButtons(PlaylistProvider& playlist, QObject* owner, Make make);

    // Brings the buttons in line with the playlist: the old ones are deleted and new ones made
    // when the movements differ, and the check follows the current movement.
    void follow();
    QList<QAbstractButton*> buttons() const { return _buttons; }

private:
    PlaylistProvider& _playlist;
    QObject* _owner;
    Make _make;
    QList<QAbstractButton*> _buttons;
    QStringList _keys;
};

} // namespace quorvel
