#include "app/shell_shortcuts.h"

#include "providers/navigation_provider.h"

#include <QShortcut>
#include <QWidget>

namespace quorvel {

ShellShortcuts::ShellShortcuts(QWidget& window, NavigationProvider& navigation)
    : QObject(&window)
    , _navigation(navigation)
{
    struct Binding {
        Qt::Key key;
        int screen;
    };
    // Qt::CTRL is the Command key on macOS, so one binding serves both platforms.
    static constexpr Binding bindings[] = {
        { Qt::Key_1, NavigationProvider::library },
        { Qt::Key_2, NavigationProvider::practice },
        { Qt::Key_3, NavigationProvider::help },
    };
    for (const Binding& binding : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | binding.key), &window);
        // Application-wide so that the keys also work while a dialog has the focus.
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setAutoRepeat(false);
        const int screen = binding.screen;
        connect(shortcut, &QShortcut::activated, this, [this, screen] { handle(NavigateIntent { screen }); });
        _shortcuts << shortcut;
    }
}

void ShellShortcuts::handle(NavigateIntent intent)
{
    _navigation.setNavigationIndex(intent.index);
}

} // namespace quorvel
