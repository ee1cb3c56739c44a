#include "components/tab_chain.h"

#include <QSet>
#include <QWidget>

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

void setTabChain(const QList<QWidget*>& stops)
{
    if (followsTabChain(stops))
        return;
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace quorvel
