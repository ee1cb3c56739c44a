#pragma once
// The top of the side panel: the application icon, 120 × 120 and round, centred in a band 182
// high, a separator, and on the desktop the entries for the library, the practice screen and
// help with another separator. On a tablet only the icon and the first separator are shown;
// the tab bar takes the entries' place.
#include <QList>
#include <QWidget>

namespace quorvel {

class NavigationItem;
class NavigationProvider;

class Nav final : public QWidget {
    Q_OBJECT
public:
    Nav(NavigationProvider& navigation, bool tablet, QWidget* parent = nullptr);

    QList<NavigationItem*> items() const { return _items; }
    QWidget* iconBand() const { return _iconBand; }

private:
    QWidget* _iconBand;
    QList<NavigationItem*> _items;
};

} // namespace quorvel
