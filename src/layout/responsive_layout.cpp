#include "layout/responsive_layout.h"

#include "components/app_context.h"
#include "components/icon_button.h"
#include "components/library/find_score_dialog.h"
#include "components/message_bar.h"
#include "components/owed_geometry.h"
#include "layout/footer.h"
#include "layout/refresh_button.h"
#include "layout/screen_stack.h"
#include "layout/side_panel.h"
#include "layout/status_bar.h"
#include "layout/tablet_drawer.h"
#include "layout/tablet_tab_bar.h"
#include "layout/title_bar.h"
#include "layout/window_background.h"
#include "providers/navigation_provider.h"
#include "providers/theme_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace quorvel {

namespace {

constexpr int refreshMargin = 24;
constexpr int footerRight = 48;
constexpr int footerBottom = 64;

} // namespace

ResponsiveLayout::ResponsiveLayout(AppContext& context, QList<ScreenStack::ScreenFactory> screens, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _titleBar(new TitleBar(context, this))
    , _tabletBar(new QWidget(this))
    , _menu(new IconButton(context.theme, Icons::menu, QStringLiteral("Open menu"), _tabletBar))
    , _tabBar(new TabletTabBar(context.navigation, context.theme, _tabletBar))
    , _sidePanel(new SidePanel(context, false, this))
    , _screens(new ScreenStack(context.navigation, std::move(screens), this))
    , _statusBar(new StatusBar(context, this))
    , _refresh(new RefreshButton(context, this))
    , _footer(new Footer(context, this))
    , _drawer(new TabletDrawer(context, *this))
    , _messages(new MessageBar(context.theme, context.scheduler, *this))
    , _findShortcut(new QShortcut(QKeySequence(Qt::Key_F), this))
    , _background(new WindowBackground(*this, context.theme.themeData().background, context.theme.isDarkMode()))
{
    setObjectName(QStringLiteral("responsiveLayout"));

    _tabletBar->setObjectName(QStringLiteral("tabletBar"));
    _tabletBar->setFixedHeight(TabletTabBar::height);
    _tabletBar->setAttribute(Qt::WA_StyledBackground);
    _tabletBar->setStyleSheet(QStringLiteral("#tabletBar { background: %1; }")
                                  .arg(cssColor(withAlpha(context.theme.themeData().surface, 0.9))));
    _menu->setObjectName(QStringLiteral("menuButton"));
    auto* tabletBarLayout = new QHBoxLayout(_tabletBar);
    tabletBarLayout->setContentsMargins(4, 0, 0, 0);
    tabletBarLayout->setSpacing(4);
    tabletBarLayout->addWidget(_menu);
    tabletBarLayout->addWidget(_tabBar, 1);
    connect(_menu, &QAbstractButton::clicked, _drawer, &TabletDrawer::open);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_sidePanel);
    body->addWidget(_screens, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_titleBar);
    layout->addWidget(_tabletBar);
    layout->addLayout(body, 1);
    layout->addWidget(_statusBar);

    // F opens the find-score dialog anywhere in the desktop layout, but not in dialogs (other
    // windows) and not while a text field takes the letter as typing.
    _findShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    _findShortcut->setAutoRepeat(false);
    // On the practice screen its own keys take F first (practice_key_router.h), to the same end.
    connect(_findShortcut, &QShortcut::activated, this, &ResponsiveLayout::openFindScoreDialog);

    connect(&context.navigation, &NavigationProvider::changed, this, &ResponsiveLayout::_updateFloating);
    _applyWidth(width());
    new OwedGeometry(this);
}

FindScoreDialog* ResponsiveLayout::findScoreDialog() const
{
    // A closed dialog lingers until its deletion comes round; only a shown one counts.
    for (FindScoreDialog* dialog : window()->findChildren<FindScoreDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void ResponsiveLayout::openFindScoreDialog()
{
    if (findScoreDialog())
        return;
    auto* dialog = new FindScoreDialog(_context, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ResponsiveLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _applyWidth(event->size().width());
    // Sizes the window passes through before it is shown are never drawn.
    if (isVisible())
        _background->prepare(size(), devicePixelRatioF(), _tablet);
}

void ResponsiveLayout::_applyWidth(int width)
{
    _tablet = isTablet(width);
    _titleBar->setVisible(!_tablet);
    _sidePanel->setVisible(!_tablet);
    _statusBar->setVisible(!_tablet);
    _tabletBar->setVisible(_tablet);
    _screens->setTabletMargins(_tablet);
    _findShortcut->setEnabled(!_tablet);
    if (!_tablet)
        _drawer->close();
    _updateFloating();
}

void ResponsiveLayout::_updateFloating()
{
    const int screen = _context.navigation.currentIndex();
    _refresh->setVisible(!_tablet && screen == NavigationProvider::library);
    _footer->setVisible(_tablet && screen == NavigationProvider::practice);
    // Both float over the screen area, above everything but the drawer and the message bar.
    const QRect area = _screens->geometry().isValid() ? _screens->geometry() : rect();
    _refresh->move(area.right() - refreshMargin - RefreshButton::diameter,
                   area.bottom() - refreshMargin - RefreshButton::diameter);
    const QSize footer = _footer->sizeHint();
    _footer->setGeometry(width() - footerRight - footer.width(), height() - footerBottom - footer.height(), footer.width(),
                         footer.height());
    _refresh->raise();
    _footer->raise();
    _drawer->raise();
    _messages->raise();
}

void ResponsiveLayout::paintEvent(QPaintEvent*)
{
    // The background is scaled once per size and form: scaled smoothly on every paint, it cost
    // about a frame each time the window was repainted whole.
    QPainter painter(this);
    _background->draw(painter, size(), devicePixelRatioF(), _tablet);
}

} // namespace quorvel
