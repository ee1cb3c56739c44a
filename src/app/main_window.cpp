#include "app/main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvel {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setMinimumSize(minimumWindowSize);
    setMaximumSize(maximumWindowSize);
    resize(initialWindowSize);
}

void MainWindow::showCentredAndFocus()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A screen smaller than the initial size gets a window that fits it, but never one
        // below the minimum.
        const QRect available = screen->availableGeometry();
        resize(initialWindowSize.boundedTo(available.size()).expandedTo(minimumWindowSize));
        QRect frame(QPoint(), size());
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace quorvel
