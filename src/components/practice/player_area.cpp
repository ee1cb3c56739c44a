#include "components/practice/player_area.h"

#include "components/practice/player_control.h"

#include <QHBoxLayout>

namespace quorvel {

PlayerArea::PlayerArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _control(new PlayerControl(theme, practice))
{
    setObjectName(QStringLiteral("playerArea"));
    _control->setMaximumWidth(maximumWidth);
    _control->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The control takes the width up to its maximum; what is left is shared by both sides.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(_control, 100);
    layout->addStretch(1);
}

} // namespace quorvel
