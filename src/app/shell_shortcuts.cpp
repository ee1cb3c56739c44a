#include "app/shell_shortcuts.h"

#include "providers/navigation_provider.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace quorvel {

ShellShortcuts::ShellShortcuts(QWidget& window, NavigationProvider& navigation)
    : QObject(&window)
    , _window(window)
    , _navigation(navigation)
{
    for (const Binding& binding : _bindings) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | binding.key), &window);
        // Application-wide so that the keys also work while a dialog has the focus.
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setAutoRepeat(false);
        const int screen = binding.screen;
        connect(shortcut, &QShortcut::activated, this, [this, screen] { handle(NavigateIntent { screen }); });
        _shortcuts << shortcut;
    }
    // Qt does not offer a window's shortcuts while a modal dialog blocks it; the keys that
    // reach such a dialog unused are taken here.
    qApp->installEventFilter(this);
}

bool ShellShortcuts::_ownsDialog(const QWidget& dialog) const
{
    // isAncestorOf stops at window borders; a dialog's chain of parents does not.
    for (const QWidget* above = dialog.parentWidget(); above; above = above->parentWidget()) {
        if (above == &_window)
            return true;
    }
    return false;
}

bool ShellShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // Only a modal dialog over this window: elsewhere the shortcuts above already ran.
    if (window == &_window || !window->isModal() || !_ownsDialog(*window))
        return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    for (const Binding& binding : _bindings) {
        if (key->key() == binding.key) {
            if (!key->isAutoRepeat())
                handle(NavigateIntent { binding.screen });
            return true;
        }
    }
    for (const Command& command : std::as_const(_commands)) {
        if (key->key() == command.key) {
            if (!key->isAutoRepeat())
                command.run();
            return true;
        }
    }
    return false;
}

void ShellShortcuts::addCommand(Qt::Key key, std::function<void()> command)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), &_window);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [command] { command(); });
    _shortcuts << shortcut;
    _commands.append({ key, std::move(command) });
}

void ShellShortcuts::handle(NavigateIntent intent)
{
    _navigation.setNavigationIndex(intent.index);
}

} // namespace quorvel
