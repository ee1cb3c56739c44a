#include "layout/tablet_tab_bar.h"

#include "providers/navigation_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quorvel {

namespace {

constexpr int tabScreens[] = { NavigationProvider::library, NavigationProvider::practice, NavigationProvider::help };

} // namespace

TabletTabBar::TabletTabBar(NavigationProvider& navigation, QWidget* parent)
    : QWidget(parent)
    , _navigation(navigation)
{
    setObjectName(QStringLiteral("tabletTabBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(height);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int tab = 0; tab < 3; ++tab) {
        const int screen = tabScreens[tab];
        auto* button = new QPushButton(_navigation.screens().at(screen).label, this);
        button->setObjectName(QStringLiteral("tab"));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QPushButton::clicked, this, [this, screen] { _navigation.setNavigationIndex(screen); });
        _tabs << button;
        layout->addWidget(button);
    }
    connect(&_navigation, &NavigationProvider::changed, this, &TabletTabBar::_update);
    _update();
}

int TabletTabBar::tabFor(int screenIndex)
{
    switch (screenIndex) {
    case NavigationProvider::practice:
        return 1;
    case NavigationProvider::help:
        return 2;
    default:
        return 0;
    }
}

int TabletTabBar::selectedTab() const
{
    return tabFor(_navigation.currentIndex());
}

void TabletTabBar::_update()
{
    const int selected = selectedTab();
    QColor hover = accentColor;
    hover.setAlphaF(0.1f);
    for (int tab = 0; tab < _tabs.size(); ++tab) {
        const bool on = tab == selected;
        // Selected and unselected labels are both white (the on-surface colour); only the
        // background tells them apart.
        _tabs[tab]->setStyleSheet(QStringLiteral("QPushButton { border: none; color: white; background: %1; }"
                                                 " QPushButton:hover { background: %2; }")
                                      .arg(on ? cssColor(accentColor) : QStringLiteral("transparent"),
                                           on ? cssColor(accentColor) : cssColor(hover)));
    }
    setStyleSheet(QStringLiteral("#tabletTabBar { background: rgba(33, 33, 33, 230); }"));
}

} // namespace quorvel
