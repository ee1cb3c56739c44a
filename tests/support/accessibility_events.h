#pragma once
// What the accessibility bus would carry: while one of these lives, accessibility is on (as it
// is while a screen reader runs) and every event Qt would hand to the platform's bridge is
// recorded instead, with the name of its object at that moment and, where a clock is given, the
// time. One at a time.
#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel::test {

// Switches Qt's accessibility on or off, as a screen reader's arrival and departure do.
void setAccessibilityActive(bool active);

class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString name;              // the object's accessible name when the event was sent
        QAccessible::State changed; // for a state change: what changed
        qint64 atMs = 0;
    };

    explicit AccessibilityEvents(std::function<qint64()> clock = {})
        : _clock(std::move(clock))
    {
        current() = this;
        _previous = QAccessible::installUpdateHandler(&AccessibilityEvents::_record);
        setAccessibilityActive(true);
    }

    ~AccessibilityEvents()
    {
        QAccessible::installUpdateHandler(_previous);
        setAccessibilityActive(false);
        current() = nullptr;
    }

    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    QList<Event> events;

    // The events of one object, of one type when given.
    QList<Event> of(const QObject* object, std::optional<QAccessible::Event> type = std::nullopt) const
    {
        QList<Event> found;
        for (const Event& event : events) {
            if (event.object == object && (!type || event.type == *type))
                found << event;
        }
        return found;
    }

    void clear() { events.clear(); }

private:
    static AccessibilityEvents*& current()
    {
        static AccessibilityEvents* recorder = nullptr;
        return recorder;
    }

    static void _record(QAccessibleEvent* event)
    {
        AccessibilityEvents* self = current();
        if (!self)
            return;
        Event recorded { event->type(), event->object(), {}, {}, self->_clock ? self->_clock() : 0 };
        // An object on its way out is not asked for anything.
        if (event->type() != QAccessible::ObjectDestroyed) {
            if (QAccessibleInterface* iface = event->accessibleInterface())
                recorded.name = iface->text(QAccessible::Name);
        }
        if (event->type() == QAccessible::StateChanged)
            recorded.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        self->events << recorded;
    }

    std::function<qint64()> _clock;
    QAccessible::UpdateHandler _previous = nullptr;
};

} // namespace quorvel::test
