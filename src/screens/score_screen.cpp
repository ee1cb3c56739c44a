#include "screens/score_screen.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"

namespace quorvel {

ScoreScreen::ScoreScreen(AppContext& context, QWidget* parent)
    : PlaceholderScreen(context.navigation.screens().at(NavigationProvider::score).label, parent)
{
    setObjectName(QStringLiteral("ScoreScreen"));
}

} // namespace quorvel
