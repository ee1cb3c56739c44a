#pragma once
// The key bindings that work everywhere in the window, dialogs included: Control (Command on
// macOS) with 1, 2 or 3 shows the library, practice or help screen. The score screen has no
// key; it is reached by opening a score. The frame adds its commands (quit, preferences) to them.
#include "providers/navigation_provider.h"

#include <QList>
#include <QObject>

#include <functional>

class QShortcut;
class QWidget;

namespace quorvel {

// Asks the frame to show the screen with this number.
struct NavigateIntent {
    int index;
};

class ShellShortcuts final : public QObject {
    Q_OBJECT
public:
    ShellShortcuts(QWidget& window, NavigationProvider& navigation);

    // The frame's answer to a NavigateIntent.
    void handle(NavigateIntent intent);
    // Binds Control with `key` to `command`, in the window and in its dialogs as the screens' keys.
    void addCommand(Qt::Key key, std::function<void()> command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _ownsDialog(const QWidget& dialog) const;

    struct Binding {
        Qt::Key key;
        int screen;
    };
    // Qt::CTRL is the Command key on macOS, so one binding serves both platforms.
    static constexpr Binding _bindings[] = {
        { Qt::Key_1, NavigationProvider::library },
        { Qt::Key_2, NavigationProvider::practice },
        { Qt::Key_3, NavigationProvider::help },
    };

    struct Command {
        Qt::Key key;
        std::function<void()> run;
    };

    QWidget& _window;
    NavigationProvider& _navigation;
    QList<QShortcut*> _shortcuts;
    QList<Command> _commands;
};

} // namespace quorvel
