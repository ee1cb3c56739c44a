#pragma once
// The screen area: shows the screen NavigationProvider selects. Every screen but help sits in
// a vertically scrolling area with inner margins (help scrolls by itself); the margins are
// wider in the tablet layout. A screen is built the first time it is shown, so that start-up
// builds only the library screen. At start and after every change of screen the keyboard focus
// is on the screen shown (unless it already lies inside it), never on one hidden, so that the
// layout's and the screen's keys work at once, with no click.
#include <QStackedWidget>

#include <functional>

class QVBoxLayout;

namespace quorvel {

class NavigationProvider;

class ScreenStack final : public QStackedWidget {
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget*()>;

    // One factory per screen, in screen-number order; the stack owns what they build.
    ScreenStack(NavigationProvider& navigation, QList<ScreenFactory> factories, QWidget* parent = nullptr);

    // The screen widget shown now.
    QWidget* currentScreen() const;
    // Screen `index`, or null while it has not been shown yet.
    QWidget* screen(int index) const { return _screens.value(index); }
    // Screen `index`, built now when it has not been shown yet (for what must reach a screen
    // before it is first shown).
    QWidget* buildScreen(int index);
    void setTabletMargins(bool tablet);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _update();
    void _focusCurrentScreen();
    // Puts a screen just built where the screen area stands in Tab's order.
    void _placeInTabOrder(int index);

    NavigationProvider& _navigation;
    QList<ScreenFactory> _factories;
    // One page per screen, empty until its screen is built.
    QList<QWidget*> _pages;
    QList<QWidget*> _screens;
    QList<QVBoxLayout*> _margins;
    bool _tablet = false;
};

} // namespace quorvel
