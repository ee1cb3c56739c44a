#include "layout/responsive_layout.h"

#include "components/app_context.h"
#include "layout/navigation_panel.h"
#include "layout/screen_stack.h"
#include "layout/status_bar.h"
#include "layout/tablet_tab_bar.h"
#include "layout/title_bar.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quorvel {

ResponsiveLayout::ResponsiveLayout(AppContext& context, const QList<QWidget*>& screens, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _titleBar(new TitleBar(context, this))
    , _tabBar(new TabletTabBar(context.navigation, this))
    , _sidePanel(new QWidget(this))
    , _navigationPanel(new NavigationPanel(context.navigation, _sidePanel))
    , _screens(new ScreenStack(context.navigation, screens, this))
    , _statusBar(new StatusBar(context, this))
{
    setObjectName(QStringLiteral("responsiveLayout"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#responsiveLayout { background: %1; }")
                      .arg(cssColor(context.theme.themeData().background)));

    _sidePanel->setObjectName(QStringLiteral("sidePanel"));
    _sidePanel->setAttribute(Qt::WA_StyledBackground);
    _sidePanel->setFixedWidth(NavigationPanel::width);
    _sidePanel->setStyleSheet(QStringLiteral("#sidePanel { background: %1; }")
                                  .arg(cssColor(context.theme.themeData().surface)));
    auto* sideLayout = new QVBoxLayout(_sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(_navigationPanel);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_sidePanel);
    body->addWidget(_screens, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_titleBar);
    layout->addWidget(_tabBar);
    layout->addLayout(body, 1);
    layout->addWidget(_statusBar);

    _applyWidth(width());
}

void ResponsiveLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _applyWidth(event->size().width());
}

void ResponsiveLayout::_applyWidth(int width)
{
    _tablet = isTablet(width);
    _titleBar->setVisible(!_tablet);
    _sidePanel->setVisible(!_tablet);
    _statusBar->setVisible(!_tablet);
    _tabBar->setVisible(_tablet);
    _screens->setTabletMargins(_tablet);
}

} // namespace quorvel
