#include "layout/title_bar.h"

#include "components/app_context.h"
#include "providers/navigation_provider.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvel {

TitleBar::TitleBar(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _title(new QLabel(this))
{
    setObjectName(QStringLiteral("titleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(height);
    _title->setObjectName(QStringLiteral("titleText"));
    _title->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(56, 0, 56, 0);
    layout->addWidget(_title);
    connect(&_context.navigation, &NavigationProvider::changed, this, &TitleBar::_update);
    connect(&_context.theme, &ThemeProvider::changed, this, &TitleBar::_update);
    _update();
}

QString TitleBar::title() const
{
    return _title->text();
}

void TitleBar::_update()
{
    const auto& navigation = _context.navigation;
    const ThemeData& theme = _context.theme.themeData();
    _title->setText(navigation.screens().at(navigation.currentIndex()).label);
    setStyleSheet(QStringLiteral("#titleBar { background: %1; } #titleText { color: %2; font-size: 14px;"
                                 " font-weight: 500; }")
                      .arg(cssColor(theme.primary), cssColor(theme.onSurface)));
}

} // namespace quorvel
