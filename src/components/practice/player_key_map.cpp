#include "components/practice/player_key_map.h"

#include "providers/playlist/playlist_provider.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

namespace quorvel {

namespace {

bool sameKeys(const QList<ShortcutAction>& a, const QList<ShortcutAction>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).intent != b.at(i).intent || a.at(i).activators != b.at(i).activators)
            return false;
    }
    return true;
}

bool takesTyping(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

PlayerKeyMap::PlayerKeyMap(QWidget& player, PlayerActionContext context)
    : QObject(&player)
    , _player(player)
    , _context(std::move(context))
{
    // The shortcuts need the focus inside the player; a control without a focus policy could
    // never hold it.
    if (_player.focusPolicy() == Qt::NoFocus)
        _player.setFocusPolicy(Qt::StrongFocus);
    _table = playerShortcutActions(_context);
    _makeShortcuts();
    connect(&_context.playlist, &PlaylistProvider::changed, this, &PlayerKeyMap::_rebuild);
    _player.installEventFilter(this);
    if (_player.isVisible())
        _takeFocusIfFree();
}

void PlayerKeyMap::trigger(PlayerIntent intent) const
{
    const ShortcutAction& action = shortcutAction(_table, intent);
    if (action.callback)
        action.callback();
}

bool PlayerKeyMap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &_player && event->type() == QEvent::Show)
        _takeFocusIfFree();
    return false;
}

void PlayerKeyMap::_rebuild()
{
    QList<ShortcutAction> table = playerShortcutActions(_context);
    const bool keysChanged = !sameKeys(table, _table);
    _table = std::move(table);
    if (keysChanged)
        _makeShortcuts();
    emit tableChanged();
}

void PlayerKeyMap::_makeShortcuts()
{
    qDeleteAll(_shortcuts);
    _shortcuts.clear();
    for (const ShortcutAction& action : std::as_const(_table)) {
        for (const QKeyCombination& key : action.activators) {
            auto* shortcut = new QShortcut(QKeySequence(key), &_player);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            shortcut->setAutoRepeat(action.intent != PlayerIntent::StartOrContinue);
            const PlayerIntent intent = action.intent;
            // Looked up at the press, so the callback is always the current table's.
            connect(shortcut, &QShortcut::activated, this, [this, intent] { trigger(intent); });
            // A key an enclosing place binds as well (F) reaches one of the two as ambiguous;
            // the inner place is where the focus is, so its action runs.
            connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, intent] { trigger(intent); });
            _shortcuts << shortcut;
        }
    }
}

void PlayerKeyMap::_takeFocusIfFree()
{
    const QWidget* focused = QApplication::focusWidget();
    const bool typing = focused && focused->window() == _player.window() && focused->isVisible() && takesTyping(focused);
    if (!typing && !_player.isAncestorOf(focused))
        _player.setFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
