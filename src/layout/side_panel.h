#pragma once
// The side panel's content, chosen by one rule for the desktop panel and the tablet drawer:
// on the practice screen with at least one section in the playlist, the performance sidebar;
// everywhere else the navigation panel. The practice screen's panel comes with an opacity
// holder of its own, made anew each time that panel is built.
#include "components/my_drawer.h"

#include "providers/opacity_provider.h"

#include <QPointer>

#include <functional>

namespace quorvel {

struct AppContext;
class Navigation;
class OpacityProvider;

class SidePanel final : public MyDrawer {
    Q_OBJECT
public:
    // Builds the performance sidebar around the panel's opacity holder.
    using SidebarFactory = std::function<QWidget*(OpacityProvider& opacity)>;

    SidePanel(AppContext& context, bool tablet, QWidget* parent = nullptr);

    void setSidebarFactory(SidebarFactory factory);

    bool showsPerformanceSidebar() const { return _showsSidebar; }
    // The navigation panel, when it is the content.
    Navigation* navigation() const;
    OpacityProvider* opacity() const { return _opacity.data(); }

private:
    void _update();

    AppContext& _context;
    bool _tablet;
    SidebarFactory _sidebar;
    bool _showsSidebar = false;
    bool _built = false;
    QPointer<OpacityProvider> _opacity;
};

} // namespace quorvel
