#include "screens/help_screen.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"

namespace quorvel {

HelpScreen::HelpScreen(AppContext& context, QWidget* parent)
    : PlaceholderScreen(context.navigation.screens().at(NavigationProvider::help).label, parent)
{
    setObjectName(QStringLiteral("HelpScreen"));
}

} // namespace quorvel
