#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace quorvel {

namespace {

QScreen* screenHolding(const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setMinimumSize(minimumWindowSize);
    setMaximumSize(maximumWindowSize);
    resize(initialWindowSize);
}

void MainWindow::showPlaced(const std::optional<WindowPlacement>& saved)
{
    if (QScreen* screen = screenHolding(saved ? saved->normalGeometry.center() : QPoint())) {
        const QRect available = screen->availableGeometry();
        // The frame of the last run stands for this one's until the window manager draws it.
        _assumedFrame = saved ? saved->frame : QMargins();
        // A work area smaller than the minimum size gets a window that fits it all the same.
        setMinimumSize(minimumWindowSize.boundedTo(available.marginsRemoved(_assumedFrame).size()));
        const std::optional<QRect> wanted = saved ? std::optional(saved->normalGeometry) : std::nullopt;
        setGeometry(fitWindow(wanted, initialWindowSize, _assumedFrame, available, minimumSize()));
    }
    _placedSize = size();
    if (saved && saved->maximised)
        showMaximized();
    else
        show();
    // Where the platform knows the frame at once (no window manager to wait for).
    _fitFrame();
    // An X11 window manager tells the frame's size some time after the window is mapped, and Qt
    // sends no event when it learns it: the frame is looked at again a few times meanwhile.
    for (const int ms : { 50, 200, 600, 1500 }) {
        QTimer::singleShot(ms, this, [this] {
            if (!_frameFitted && isVisible() && size() == _placedSize)
                _fitFrame();
        });
    }
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

WindowPlacement MainWindow::placement() const
{
    WindowPlacement placement;
    placement.normalGeometry = normalGeometry().isValid() ? normalGeometry() : geometry();
    placement.maximised = isMaximized();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    placement.frame = isMaximized() || isFullScreen()
        ? _assumedFrame
        : QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                   outer.bottom() - inner.bottom());
    return placement;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!_closeAnswered && _closeQuestion) {
        const bool asked = _closeQuestion([this] {
            _closeAnswered = true;
            close();
        });
        if (asked) {
            event->ignore();
            return;
        }
    }
    _closeAnswered = false;
    emit closing(placement());
    QMainWindow::closeEvent(event);
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The window manager tells the frame's size only once it has drawn it, after the window is
    // shown; the window is fitted again then, once, if the frame turned out larger than assumed.
    // A window resized meanwhile (by the person, or by the program) keeps the size it was given.
    if (!_frameFitted && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (size() == _placedSize)
            _fitFrame();
        else
            _frameFitted = true;
    }
    return handled;
}

void MainWindow::_fitFrame()
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    if (_frameFitted || outer == inner || isMaximized() || isFullScreen())
        return;
    _frameFitted = true;
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame == _assumedFrame)
        return;
    _assumedFrame = frame;
    const QRect available = screenHolding(inner.center())->availableGeometry();
    if (available.contains(outer))
        return;
    setMinimumSize(minimumWindowSize.boundedTo(available.marginsRemoved(frame).size()));
    setGeometry(fitWindow(inner, initialWindowSize, frame, available, minimumSize()));
}

} // namespace quorvel
