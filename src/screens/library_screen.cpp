#include "screens/library_screen.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"

namespace quorvel {

LibraryScreen::LibraryScreen(AppContext& context, QWidget* parent)
    : PlaceholderScreen(context.navigation.screens().at(NavigationProvider::library).label, parent)
{
    setObjectName(QStringLiteral("LibraryScreen"));
}

} // namespace quorvel
