#include "screens/admin_screen.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"

namespace quorvel {

AdminScreen::AdminScreen(AppContext& context, QWidget* parent)
    : PlaceholderScreen(context.navigation.screens().at(NavigationProvider::admin).label, parent)
{
    setObjectName(QStringLiteral("AdminScreen"));
}

} // namespace quorvel
