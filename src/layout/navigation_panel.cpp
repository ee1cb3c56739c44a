#include "layout/navigation_panel.h"

#include "components/separator_line.h"
#include "layout/nav.h"

#include <QVBoxLayout>

namespace quorvel {

Navigation::Navigation(NavigationProvider& navigation, bool tablet, QWidget* parent)
    : QWidget(parent)
    , _nav(new Nav(navigation, tablet, this))
{
    setObjectName(QStringLiteral("navigationPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_nav);
    // The update panel of the version check takes this space once it exists.
    layout->addStretch(1);
    layout->addWidget(new SeparatorLine(16, this));
}

QList<NavigationItem*> Navigation::items() const
{
    return _nav->items();
}

} // namespace quorvel
