#pragma once
// The navigation panel of the side panel, top to bottom: Nav (icon and entries), the update
// panel in the remaining height, and a separator line.
#include <QList>
#include <QWidget>

namespace quorvel {

class Nav;
class NavigationItem;
class NavigationProvider;

class Navigation final : public QWidget {
    Q_OBJECT
public:
    Navigation(NavigationProvider& navigation, bool tablet, QWidget* parent = nullptr);

    QList<NavigationItem*> items() const;

private:
    Nav* _nav;
};

} // namespace quorvel
