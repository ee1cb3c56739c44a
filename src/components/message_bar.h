#pragma once
// The transient message bar at the bottom of the window: a line of text on a coloured band
// (green for success, red or black for failure), with an optional action, that goes away by
// itself after its duration. One bar lives in each window; a new message replaces the one
// shown. Its timer comes from the injected scheduler, so tests run it in virtual time.
#include "platform/scheduler.h"

#include <QColor>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace quorvel {

class ThemeProvider;

struct MessageBarRequest {
    QString text;
    // Width in pixels; never wider than the window allows.
    int width = 400;
    std::chrono::milliseconds duration { 4000 };
    // Near black when not set.
    QColor background = {};
    // An action button at the right end when a label is given; pressing it runs the action
    // and closes the bar.
    QString actionLabel;
    std::function<void()> action;
    // The action's text colour; a light tint of the accent when not set.
    QColor actionColor = {};
};

class MessageBar final : public QWidget {
    Q_OBJECT
public:
    // Sits over `host` (the window's content), centred 16 pixels above its bottom edge.
    MessageBar(const ThemeProvider& theme, Scheduler& scheduler, QWidget& host);
    ~MessageBar() override;

    // The bar of the window that holds `widget`, if it has one.
    static MessageBar* of(const QWidget* widget);
    // Says `text` on a band of `background` in that bar for the usual time; nothing where the
    // window has no bar.
    static void say(const QWidget* widget, const QString& text, const QColor& background, int width = 400);

    void showMessage(MessageBarRequest request);
    void dismiss();

    bool isShowing() const { return isVisible(); }
    QString text() const;
    QPushButton* actionButton() const { return _action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _place();

    const ThemeProvider& _theme;
    Scheduler& _scheduler;
    QWidget& _host;
    QLabel* _text;
    QPushButton* _action;
    MessageBarRequest _request;
    Scheduler::Id _timer = Scheduler::NoId;
};

} // namespace quorvel
