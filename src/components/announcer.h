#pragma once
// News for a screen reader of what happens while the hands are on the instrument: playback
// started ("Playing B at 96"), the next section ("C 1"), stopped, loop on, a new tempo. A polite
// live region, made of what Qt 6.4 and Orca have: Qt sends no announcement of its own, and Orca
// speaks a changed name only for the control that has the focus, but it speaks a notification
// when one is shown. So the announcer is an element of the window with the notification role,
// one pixel, transparent and out of the way of the mouse and the keyboard, hidden and shown
// again with the news as its name for every announcement: three events on the bus (hidden, the
// name, shown), and Orca says "notification Playing B at 96" and keeps it in its list of
// notifications.
//
// Never more than one announcement a second, on the injected scheduler's time: news that comes
// sooner waits for the second to pass, and news of a kind that is still waiting replaces it
// (the last state wins: three tempo steps in a second are one announcement of the tempo
// reached). News of different kinds that waited goes out together, in the order it came, as one
// announcement ("Loop on. Playing C at 100"). News given in one run of the event loop is one
// announcement too.
#include "platform/scheduler.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <limits>

namespace quorvel {

class Announcer final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds interval { 1000 };

    // Places itself in `window`'s top-left corner.
    Announcer(Scheduler& scheduler, QWidget* window);
    ~Announcer() override;

    // `kind` names what the news is about ("playback", "tempo", "loop"...): a later piece of
    // news of the same kind replaces one that still waits. Empty text is ignored.
    void announce(const QString& kind, const QString& text);

    // What was announced last (the element's name), empty before the first announcement.
    QString lastAnnouncement() const { return _last; }
    // News waiting for its turn, in the order it will be said.
    QStringList waiting() const;

signals:
    // After each announcement, with its text: for tools and logs that follow what was said.
    void announced(const QString& text);

private:
    struct News {
        QString kind;
        QString text;
    };

    void _schedule();
    void _announceWaiting();

    Scheduler& _scheduler;
    QList<News> _waiting;
    QString _last;
    // Announcements from this time on go out at once.
    qint64 _quietFrom = std::numeric_limits<qint64>::min();
    Scheduler::Id _timer = Scheduler::NoId;
};

} // namespace quorvel
