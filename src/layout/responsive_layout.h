#pragma once
// Frames every screen. Wider than the tablet breakpoint it is the desktop layout: the title
// bar, the side panel beside the screen, the status bar, the background picture stretched to
// the window, the floating refresh button on the library screen, and the F key for the
// find-score dialog. At the breakpoint or narrower it is the tablet layout: a translucent bar
// with the drawer's menu button and the tabs, the screen on the narrow background picture, and
// on the practice screen the support links in the corner. The window's message bar lives here.
#include "layout/screen_stack.h"

#include <QWidget>

class QShortcut;

namespace quorvel {

struct AppContext;
class FindScoreDialog;
class Footer;
class IconButton;
class MessageBar;
class RefreshButton;
class SidePanel;
class StatusBar;
class TabletDrawer;
class TabletTabBar;
class TitleBar;
class WindowBackground;

class ResponsiveLayout final : public QWidget {
    Q_OBJECT
public:
    // One factory per screen, in screen-number order: each screen is built when first shown.
    ResponsiveLayout(AppContext& context, QList<ScreenStack::ScreenFactory> screens, QWidget* parent = nullptr);

    bool isTabletLayout() const { return _tablet; }
    TitleBar& titleBar() const { return *_titleBar; }
    StatusBar& statusBar() const { return *_statusBar; }
    ScreenStack& screenStack() const { return *_screens; }
    SidePanel& sidePanel() const { return *_sidePanel; }
    TabletTabBar& tabBar() const { return *_tabBar; }
    IconButton& menuButton() const { return *_menu; }
    TabletDrawer& drawer() const { return *_drawer; }
    RefreshButton& refreshButton() const { return *_refresh; }
    Footer& footer() const { return *_footer; }
    MessageBar& messageBar() const { return *_messages; }
    // The find-score dialog while it is open.
    FindScoreDialog* findScoreDialog() const;

    // Opens the find-score dialog over the window (the F key on the desktop layout).
    void openFindScoreDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _applyWidth(int width);
    void _updateFloating();


    AppContext& _context;
    bool _tablet = false;
    TitleBar* _titleBar;
    QWidget* _tabletBar;
    IconButton* _menu;
    TabletTabBar* _tabBar;
    SidePanel* _sidePanel;
    ScreenStack* _screens;
    StatusBar* _statusBar;
    RefreshButton* _refresh;
    Footer* _footer;
    TabletDrawer* _drawer;
    MessageBar* _messages;
    QShortcut* _findShortcut;
    // The picture of the form on show at the window's size (a window that never narrows never
    // decodes the tablet's).
    WindowBackground* _background;
};

} // namespace quorvel
