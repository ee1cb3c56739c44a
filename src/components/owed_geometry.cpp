#include "components/owed_geometry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

namespace quorvel {

namespace {

// A turn's share of the work: each turn stays well inside a display frame.
constexpr qint64 turnBudgetNs = 2'000'000;

bool owesEvents(const QWidget* widget)
{
    return !widget->isVisible()
        && (widget->testAttribute(Qt::WA_PendingMoveEvent) || widget->testAttribute(Qt::WA_PendingResizeEvent));
}

bool anyOwing(const QWidget* widget)
{
    if (owesEvents(widget))
        return true;
    for (const QObject* child : widget->children()) {
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()
            && anyOwing(static_cast<const QWidget*>(child)))
            return true;
    }
    return false;
}

void deliverOwed(QWidget* widget)
{
    // Cleared before the event, so that geometry the widget's own handler gives it is owed anew.
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent event(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &event);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Parents before their children, as Qt delivers them: a parent's resize may give its children
// their geometry, delivered in the same walk. False when the turn's time ran out first.
bool deliverUnder(QWidget* widget, const QElapsedTimer& turn, bool& delivered)
{
    if (owesEvents(widget)) {
        if (delivered && turn.nsecsElapsed() > turnBudgetNs)
            return false;
        const QPointer<QWidget> alive(widget);
        deliverOwed(widget);
        delivered = true;
        if (!alive)
            return true;
    }
    // By index on the live list, as handlers may add or remove children on the way.
    for (int i = 0; i < widget->children().size(); ++i) {
        QObject* child = widget->children().at(i);
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()
            && !deliverUnder(static_cast<QWidget*>(child), turn, delivered))
            return false;
    }
    return true;
}

} // namespace

OwedGeometry::OwedGeometry(QWidget* root)
    : QObject(root)
    , _root(root)
{
    // Children are added anywhere below the root; each addition tells only its parent.
    QCoreApplication::instance()->installEventFilter(this);
    _schedule();
}

bool OwedGeometry::owes() const
{
    return anyOwing(_root);
}

bool OwedGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (_scheduled)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && watched->isWidgetType()
            && (watched == _root || _root->isAncestorOf(static_cast<QWidget*>(watched))))
            _schedule();
    } else if (type == QEvent::Resize && watched == _root) {
        // Hidden parts may be given new geometry as the root's layout follows its size.
        _schedule();
    }
    return false;
}

void OwedGeometry::_schedule()
{
    if (_scheduled)
        return;
    _scheduled = true;
    QMetaObject::invokeMethod(this, &OwedGeometry::_turn, Qt::QueuedConnection);
}

void OwedGeometry::_turn()
{
    _scheduled = false;
    QElapsedTimer turn;
    turn.start();
    bool delivered = false;
    if (!deliverUnder(_root, turn, delivered))
        _schedule();
}

} // namespace quorvel
