#include "components/announcer.h"

#include "components/accessibility.h"

#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcAnnouncer, "quorvel.announcer")

Announcer::Announcer(Scheduler& scheduler, QWidget* window)
    : QWidget(window)
    , _scheduler(scheduler)
{
    setObjectName(QStringLiteral("announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    setAccessibleRole(this, QAccessible::Notification);
    // Out of sight until there is news; a notification is announced as it is shown.
    hide();
}

Announcer::~Announcer()
{
    _scheduler.cancelTimer(_timer);
}

QStringList Announcer::waiting() const
{
    QStringList texts;
    for (const News& news : _waiting)
        texts << news.text;
    return texts;
}

void Announcer::announce(const QString& kind, const QString& text)
{
    if (text.isEmpty())
        return;
    _waiting.removeIf([&kind](const News& news) { return news.kind == kind; });
    _waiting << News { kind, text };
    _schedule();
}

void Announcer::_schedule()
{
    if (_timer != Scheduler::NoId)
        return;
    // Even with the second passed, what the same run of the event loop says goes out together.
    const qint64 now = _scheduler.nowMs();
    const qint64 wait = now >= _quietFrom ? 0 : _quietFrom - now;
    _timer = _scheduler.startTimer(std::chrono::milliseconds(wait), [this] {
        _timer = Scheduler::NoId;
        _announceWaiting();
    });
}

void Announcer::_announceWaiting()
{
    if (_waiting.isEmpty())
        return;
    _last = waiting().join(QStringLiteral(". "));
    _waiting.clear();
    _quietFrom = _scheduler.nowMs() + interval.count();
    // Hidden, named, shown: Orca speaks a notification as it becomes visible, also when the
    // news is the same as the last.
    hide();
    setAccessibleName(_last);
    show();
    qCDebug(lcAnnouncer).noquote() << "announced:" << _last;
    emit announced(_last);
}

} // namespace quorvel
