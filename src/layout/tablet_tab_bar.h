#pragma once
// The tablet layout's top bar: three tabs for the library, practice and help screens. The
// score and admin screens select the library tab.
#include <QWidget>

class QPushButton;

namespace quorvel {

class NavigationProvider;

class TabletTabBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 44;

    explicit TabletTabBar(NavigationProvider& navigation, QWidget* parent = nullptr);

    // The tab that stands for a screen number: 0 and 1 for themselves, help for 3, and the
    // library tab for every other screen.
    static int tabFor(int screenIndex);
    int selectedTab() const;

private:
    void _update();

    NavigationProvider& _navigation;
    QList<QPushButton*> _tabs;
};

} // namespace quorvel
