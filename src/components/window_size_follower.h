#pragma once
// For a widget whose layout follows the window it stands in rather than its own box: it gives the
// window's size at once and again on every resize of that window. The window is looked up anew
// each time follow() is called (from the widget's showEvent), since a widget can move to another.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

namespace quorvel {

class WindowSizeFollower final : public QObject {
public:
    WindowSizeFollower(QWidget* widget, std::function<void(const QSize&)> apply);

    // Watches the widget's window from now on and gives its size.
    void follow();
    // The window watched, none before the first follow().
    QWidget* window() const { return _window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _widget;
    std::function<void(const QSize&)> _apply;
    QPointer<QWidget> _window;
};

} // namespace quorvel
