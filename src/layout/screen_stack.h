#pragma once
// The screen area: shows the screen NavigationProvider selects. Every screen but help sits in
// a vertically scrolling area with inner margins (help scrolls by itself); the margins are
// wider in the tablet layout. At start and after every change of screen the keyboard focus is
// on the screen shown (unless it already lies inside it), never on one hidden, so that the
// layout's and the screen's keys work at once, with no click.
#include <QStackedWidget>

class QVBoxLayout;

namespace quorvel {

class NavigationProvider;

class ScreenStack final : public QStackedWidget {
    Q_OBJECT
public:
    // Takes ownership of the screens, given in screen-number order.
    ScreenStack(NavigationProvider& navigation, const QList<QWidget*>& screens, QWidget* parent = nullptr);

    // The screen widget shown now.
    QWidget* currentScreen() const;
    void setTabletMargins(bool tablet);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _update();
    void _focusCurrentScreen();

    NavigationProvider& _navigation;
    QList<QWidget*> _screens;
    QList<QVBoxLayout*> _margins;
};

} // namespace quorvel
