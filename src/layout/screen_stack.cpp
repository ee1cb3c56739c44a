#include "layout/screen_stack.h"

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
    return screen;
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
