#pragma once
// The tablet layout's tabs for the library, the practice screen and help, each reading its
// label, an 8-pixel gap and its icon. The selected tab sits on the accent, which slides to the
// next selection; a hovered tab is tinted with the accent. The score and admin screens select
// the library tab. It is a QTabBar underneath, so assistive technology sees a tab list.
#include <QTabBar>

class QVariantAnimation;

namespace quorvel {

class NavigationProvider;
class ThemeProvider;

class TabletTabBar final : public QTabBar {
    Q_OBJECT
public:
    static constexpr int height = 44;

    TabletTabBar(NavigationProvider& navigation, const ThemeProvider& theme, QWidget* parent = nullptr);

    // The tab that stands for a screen number: 0 and 1 for themselves, help for 3, and the
    // library tab for every other screen.
    static int tabFor(int screenIndex);
    int selectedTab() const { return currentIndex(); }
    bool isSliding() const;
    // Jumps a running slide to its end.
    void finishSlide();

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void _follow();

    NavigationProvider& _navigation;
    const ThemeProvider& _theme;
    QVariantAnimation* _slide;
    QRectF _selector;
    int _lastTab = 0;
    int _hovered = -1;
};

} // namespace quorvel
