#include "layout/screen_stack.h"

#include "components/tab_chain.h"

#include "providers/navigation_provider.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

ScreenStack::ScreenStack(NavigationProvider& navigation, QList<ScreenFactory> factories, QWidget* parent)
    : QStackedWidget(parent)
    , _navigation(navigation)
    , _factories(std::move(factories))
{
    setObjectName(QStringLiteral("screenStack"));
    for (qsizetype index = 0; index < _factories.size(); ++index) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        _pages << page;
        _screens << nullptr;
        addWidget(page);
    }
    connect(&_navigation, &NavigationProvider::changed, this, &ScreenStack::_update);
    _update();
}

QWidget* ScreenStack::currentScreen() const
{
    return _screens.value(_navigation.currentIndex());
}

void ScreenStack::setTabletMargins(bool tablet)
{
    _tablet = tablet;
    for (QVBoxLayout* margins : std::as_const(_margins)) {
        if (tablet)
            margins->setContentsMargins(48, 24, 48, 24);
        else
            margins->setContentsMargins(32, 8, 32, 8);
    }
}

QWidget* ScreenStack::buildScreen(int index)
{
    if (index < 0 || index >= _pages.size())
        return nullptr;
    if (_screens[index])
        return _screens[index];
    QWidget* screen = _factories[index]();
    _screens[index] = screen;
    auto* pageLayout = static_cast<QVBoxLayout*>(_pages[index]->layout());
    if (index == NavigationProvider::help) {
        pageLayout->addWidget(screen);
        _placeInTabOrder(index);
        return screen;
    }
    // The margins live on a holder inside the scrolling area, so that they scroll with the
    // screen instead of clipping it.
    auto* holder = new QWidget;
    auto* margins = new QVBoxLayout(holder);
    margins->addWidget(screen);
    auto* scroll = new QScrollArea;
    // The scrolling area is a stop of Tab (its keys scroll): it bears its screen's name.
    scroll->setAccessibleName(_navigation.screens().at(index).name);
    // The practice screen's keys are the player's and scroll nothing, so Tab does not stop
    // there; a click still takes the focus there from wherever it was (a text field).
    if (index == NavigationProvider::practice)
        scroll->setFocusPolicy(Qt::ClickFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(holder);
    // Transparent all the way down, so that the layout's background picture shows
    // (setWidget() turns the holder's background filling on).
    holder->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    _margins << margins;
    setTabletMargins(_tablet);
    pageLayout->addWidget(scroll);
    _placeInTabOrder(index);
    return screen;
}

void ScreenStack::_placeInTabOrder(int index)
{
    // A screen built after the window's other parts would come last in Tab's order, wherever
    // the side panel's later controls stand: its controls go where the screen area stands
    // instead, right after the last stop before it (the title bar's), whenever it was built.
    QList<QWidget*> stops = tabStopsIn(_pages[index]);
    if (stops.isEmpty())
        return;
    QWidget* anchor = previousInFocusChain();
    while (anchor != this && (!(anchor->focusPolicy() & Qt::TabFocus) || isAncestorOf(anchor)))
        anchor = anchor->previousInFocusChain();
    if (anchor == this)
        return;
    stops.prepend(anchor);
    setTabChain(stops);
}

void ScreenStack::_update()
{
    const int index = _navigation.currentIndex();
    buildScreen(index);
    setCurrentIndex(index);
    _focusCurrentScreen();
}

void ScreenStack::showEvent(QShowEvent* event)
{
    QStackedWidget::showEvent(event);
    _focusCurrentScreen();
}

void ScreenStack::_focusCurrentScreen()
{
    QWidget* screen = currentScreen();
    if (!screen || !isVisible())
        return;
    // The window's focus widget, also while a dialog over it is active: that is where the focus
    // comes back to when the dialog closes.
    const QWidget* focus = window()->focusWidget();
    if (focus && focus->isVisible() && (focus == screen || screen->isAncestorOf(focus)))
        return;
    screen->setFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
