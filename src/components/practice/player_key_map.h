#pragma once
// The player control's keys, made from its ShortcutAction table. Every activator of the table
// becomes a shortcut of the player control's widget that is active while keyboard focus lies
// inside that widget, so an enclosing place that binds the same key (F in the desktop layout)
// yields to it, and a dialog (another window) never sees these keys. The keys carry no modifier,
// so they do not fire while Control, Shift, Alt or Command is held.
//
// A held key repeats its action, except the start-or-continue keys: a held Enter or a pedal that
// repeats must not run into the next section, so those act once per press.
//
// The table is rebuilt whenever the playback holder notifies (the stop keys follow one-pedal
// mode); the shortcuts are made again only when the keys themselves changed.
#include "actions/practice/shortcut_actions.h"

#include <QList>
#include <QObject>

class QShortcut;
class QWidget;

namespace quorvel {

class PlayerKeyMap final : public QObject {
    Q_OBJECT
public:
    // `player` is the player control; it is given keyboard focus whenever it is shown and no
    // text field of its window is being typed in, so a pedal works without a click first.
    PlayerKeyMap(QWidget& player, PlayerActionContext context);

    // The current table: the on-screen buttons take their callback, tooltip and icon from it.
    const QList<ShortcutAction>& table() const { return _table; }
    // Runs the action's callback from the current table.
    void trigger(PlayerIntent intent) const;

signals:
    // After the table was rebuilt, for buttons that show its tooltips and icons.
    void tableChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild();
    void _makeShortcuts();
    void _takeFocusIfFree();

    QWidget& _player;
    PlayerActionContext _context;
    QList<ShortcutAction> _table;
    QList<QShortcut*> _shortcuts;
};

} // namespace quorvel
