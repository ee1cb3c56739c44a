/*
 * Watches a widget's current top-level window through an event filter and hands the size to a
 * callback, once per follow() and again on each resize.
 */
#include "components/window_size_follower.h"

#include <QEvent>

namespace quorvel {

WindowSizeFollower::WindowSizeFollower(QWidget* widget, std::function<void(const QSize&)> apply)
    : QObject(widget)
    , _widget(widget)
    , _apply(std::move(apply))
{
}

void WindowSizeFollower::follow()
{
    QWidget* top = _widget->window();
    if (top != _window) {
        // Null before the first call and, being a QPointer, also once the old window is destroyed.
        if (_window)
            _window->removeEventFilter(this);
        _window = top;
        top->installEventFilter(this);
    }
    _apply(top->size());
}

bool WindowSizeFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _window && event->type() == QEvent::Resize)
        _apply(_window->size());
    return QObject::eventFilter(watched, event);
}

} // namespace quorvel
