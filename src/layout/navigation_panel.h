#pragma once
// The navigation panel of the side panel, top to bottom: Nav (icon and entries), the entry that
// opens the preferences, the update panel in the remaining height, and a separator line.
#include <QList>
#include <QWidget>

namespace quorvel {

struct AppContext;
class AppUpdate;
class Nav;
class NavigationItem;

class Navigation final : public QWidget {
    Q_OBJECT
public:
    Navigation(AppContext& context, bool tablet, QWidget* parent = nullptr);

    QList<NavigationItem*> items() const;
    AppUpdate* updatePanel() const { return _update; }

private:
    Nav* _nav;
    AppUpdate* _update;
};

} // namespace quorvel
