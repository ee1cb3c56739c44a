#pragma once
// Frames every screen. Wider than the tablet breakpoint it is the desktop layout: title bar,
// navigation side panel, the screen, and the status bar. At the breakpoint or narrower it is
// the tablet layout: a tab bar above the screen, nothing else.
#include <QWidget>

namespace quorvel {

struct AppContext;
class NavigationPanel;
class ScreenStack;
class StatusBar;
class TabletTabBar;
class TitleBar;

class ResponsiveLayout final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the screens, given in screen-number order.
    ResponsiveLayout(AppContext& context, const QList<QWidget*>& screens, QWidget* parent = nullptr);

    bool isTabletLayout() const { return _tablet; }
    TitleBar& titleBar() const { return *_titleBar; }
    StatusBar& statusBar() const { return *_statusBar; }
    ScreenStack& screenStack() const { return *_screens; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyWidth(int width);

    AppContext& _context;
    bool _tablet = false;
    TitleBar* _titleBar;
    TabletTabBar* _tabBar;
    QWidget* _sidePanel;
    NavigationPanel* _navigationPanel;
    ScreenStack* _screens;
    StatusBar* _statusBar;
};

} // namespace quorvel
