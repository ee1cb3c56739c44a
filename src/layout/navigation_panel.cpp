#include "layout/navigation_panel.h"

#include "layout/navigation_item.h"
#include "providers/navigation_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QFrame* separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 30);"));
    return line;
}

// The application icon (the practice screen's piano) clipped to a circle, centred in its band.
QWidget* iconBand(const NavigationProvider& navigation, QWidget* parent)
{
    auto* band = new QWidget(parent);
    band->setFixedHeight(182);
    auto* icon = new QLabel(iconText(navigation.screens().at(NavigationProvider::practice).icon), band);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setFixedSize(120, 120);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFont(iconFont(64));
    icon->setStyleSheet(QStringLiteral("#appIcon { background: %1; color: white; border-radius: 60px; }")
                            .arg(cssColor(accentColor)));
    auto* layout = new QVBoxLayout(band);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return band;
}

} // namespace

NavigationPanel::NavigationPanel(NavigationProvider& navigation, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(iconBand(navigation, this));
    layout->addWidget(separator(this));
    for (int index : { int(NavigationProvider::library), int(NavigationProvider::practice), int(NavigationProvider::help) })
        layout->addWidget(new NavigationItem(navigation, index, this));
    layout->addWidget(separator(this));
    layout->addStretch(1);
}

QList<NavigationItem*> NavigationPanel::items() const
{
    return findChildren<NavigationItem*>();
}

} // namespace quorvel
