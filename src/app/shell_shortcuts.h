#pragma once
// The key bindings that work everywhere in the window, dialogs included: Control (Command on
// macOS) with 1, 2 or 3 shows the library, practice or help screen. The score screen has no
// key; it is reached by opening a score.
#include <QList>
#include <QObject>

class QShortcut;
class QWidget;

namespace quorvel {

class NavigationProvider;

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

private:
    NavigationProvider& _navigation;
    QList<QShortcut*> _shortcuts;
};

} // namespace quorvel
