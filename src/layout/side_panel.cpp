#include "layout/side_panel.h"

#include "components/app_context.h"
#include "components/placeholder_screen.h"
#include "layout/navigation_panel.h"
#include "layout/playback_status.h"
#include "providers/navigation_provider.h"
#include "providers/opacity_provider.h"

namespace quorvel {

SidePanel::SidePanel(AppContext& context, bool tablet, QWidget* parent)
    : MyDrawer(context.theme, parent)
    , _context(context)
    , _tablet(tablet)
    // The practice screen's sidebar is built with that screen; until then its place says so.
    , _sidebar([](OpacityProvider&) { return new PlaceholderScreen(QStringLiteral("P E R F O R M A N C E")); })
{
    setObjectName(tablet ? QStringLiteral("tabletSidePanel") : QStringLiteral("sidePanel"));
    connect(&context.navigation, &NavigationProvider::changed, this, &SidePanel::_update);
    watchPlayback(context.playlist, this, [this] { _update(); });
    _update();
}

void SidePanel::setSidebarFactory(SidebarFactory factory)
{
    _sidebar = std::move(factory);
    // Only a sidebar on show now is built again with it; the navigation panel stays as it is.
    if (_showsSidebar) {
        _built = false;
        _update();
    }
}

Navigation* SidePanel::navigation() const
{
    return qobject_cast<Navigation*>(content());
}

void SidePanel::_update()
{
    const bool sidebar = _context.navigation.currentIndex() == NavigationProvider::practice
        && !readPlaybackStatus(_context.playlist).playlistEmpty;
    if (_built && sidebar == _showsSidebar)
        return;
    _built = true;
    _showsSidebar = sidebar;
    if (sidebar) {
        // A new panel, a new opacity holder, owned by the panel: it goes when the panel goes.
        auto* opacity = new OpacityProvider(_context.preferences);
        QWidget* panel = _sidebar(*opacity);
        opacity->setParent(panel);
        setContent(panel);
        _opacity = opacity;
    } else {
        setContent(new Navigation(_context, _tablet));
        _opacity = nullptr;
    }
}

} // namespace quorvel
