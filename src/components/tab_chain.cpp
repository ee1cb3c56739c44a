#include "components/tab_chain.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <utility>

namespace quorvel {

namespace {

bool isTabStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// Whether Tab goes from each stop to the next without another of them in between.
bool followsTabChain(const QList<QWidget*>& stops)
{
    const QSet<QWidget*> listed(stops.begin(), stops.end());
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        QWidget* next = stops[i]->nextInFocusChain();
        while (next != stops[i] && !listed.contains(next))
            next = next->nextInFocusChain();
        if (next != stops[i + 1])
            return false;
    }
    return true;
}

} // namespace

QList<QWidget*> tabStopsIn(QWidget* area)
{
    QList<QWidget*> stops;
    if (isTabStop(area))
        stops << area;
    for (QWidget* widget = area->nextInFocusChain(); widget != area; widget = widget->nextInFocusChain()) {
        if (isTabStop(widget) && area->isAncestorOf(widget))
            stops << widget;
    }
    return stops;
}

QList<QWidget*> tabStopsIn(const QList<QWidget*>& areas)
{
    if (areas.isEmpty())
        return {};
    // One walk of the window's whole chain for all the areas, rather than one each: a window
    // holds thousands of widgets, and a screen orders its areas at every change it shows.
    QHash<const QWidget*, qsizetype> areaOf;
    for (qsizetype i = 0; i < areas.size(); ++i)
        areaOf.insert(areas[i], i);
    QList<QList<std::pair<qsizetype, QWidget*>>> found(areas.size());
    QList<qsizetype> areaPlace(areas.size(), -1);
    qsizetype place = 0;
    QWidget* const start = areas.first();
    QWidget* widget = start;
    do {
        if (const auto area = areaOf.constFind(widget); area != areaOf.constEnd())
            areaPlace[*area] = place;
        if (isTabStop(widget)) {
            for (const QWidget* up = widget; up; up = up->isWindow() ? nullptr : up->parentWidget()) {
                if (const auto area = areaOf.constFind(up); area != areaOf.constEnd())
                    found[*area].append({ place, widget });
            }
        }
        ++place;
        widget = widget->nextInFocusChain();
    } while (widget && widget != start);

    QList<QWidget*> stops;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (areaPlace[i] < 0) {
            stops << tabStopsIn(areas[i]);
            continue;
        }
        // As Tab reaches them from the area on: the chain after it, then round to before it.
        for (const auto& [at, stop] : found[i]) {
            if (at >= areaPlace[i])
                stops << stop;
        }
        for (const auto& [at, stop] : found[i]) {
            if (at < areaPlace[i])
                stops << stop;
        }
    }
    return stops;
}

void setTabChain(const QList<QWidget*>& stops)
{
    if (followsTabChain(stops))
        return;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

TabChainWatch::TabChainWatch(QWidget* root)
    : QObject(root)
    , _root(root)
{
    // A widget is made under its parent, which alone hears of it: only the application sees
    // the child events of every level below the root.
    QCoreApplication::instance()->installEventFilter(this);
}

TabChainWatch::~TabChainWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TabChainWatch::takeChanged()
{
    return std::exchange(_changed, false);
}

bool TabChainWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (_changed || (event->type() != QEvent::ChildAdded && event->type() != QEvent::ChildRemoved))
        return false;
    // A child being destroyed is no longer known as a widget by the time its parent hears of it:
    // every removal counts.
    const QObject* child = static_cast<QChildEvent*>(event)->child();
    const bool widget = event->type() == QEvent::ChildRemoved || (child && child->isWidgetType());
    if (!widget || !watched->isWidgetType() || !_root)
        return false;
    const auto* parent = static_cast<const QWidget*>(watched);
    if (parent == _root || _root->isAncestorOf(parent))
        _changed = true;
    return false;
}

} // namespace quorvel
