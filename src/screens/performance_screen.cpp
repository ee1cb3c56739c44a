#include "screens/performance_screen.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"

namespace quorvel {

PerformanceScreen::PerformanceScreen(AppContext& context, QWidget* parent)
    : PlaceholderScreen(context.navigation.screens().at(NavigationProvider::practice).label, parent)
{
    setObjectName(QStringLiteral("PerformanceScreen"));
}

} // namespace quorvel
