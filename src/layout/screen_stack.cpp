#include "layout/screen_stack.h"

#include "providers/navigation_provider.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

ScreenStack::ScreenStack(NavigationProvider& navigation, const QList<QWidget*>& screens, QWidget* parent)
    : QStackedWidget(parent)
    , _navigation(navigation)
    , _screens(screens)
{
    setObjectName(QStringLiteral("screenStack"));
    for (qsizetype index = 0; index < screens.size(); ++index) {
        QWidget* screen = screens[index];
        if (index == NavigationProvider::help) {
            addWidget(screen);
            continue;
        }
        // The margins live on a holder inside the scrolling area, so that they scroll with
        // the screen instead of clipping it.
        auto* holder = new QWidget;
        auto* margins = new QVBoxLayout(holder);
        margins->addWidget(screen);
        auto* scroll = new QScrollArea(this);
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
        addWidget(scroll);
    }
    setTabletMargins(false);
    connect(&_navigation, &NavigationProvider::changed, this, &ScreenStack::_update);
    _update();
}

QWidget* ScreenStack::currentScreen() const
{
    return _screens.value(_navigation.currentIndex());
}

void ScreenStack::setTabletMargins(bool tablet)
{
    for (QVBoxLayout* margins : std::as_const(_margins)) {
        if (tablet)
            margins->setContentsMargins(48, 24, 48, 24);
        else
            margins->setContentsMargins(32, 8, 32, 8);
    }
}

void ScreenStack::_update()
{
    setCurrentIndex(_navigation.currentIndex());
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
