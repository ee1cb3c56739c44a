/*
 * Puts the panel's parts in one column with no margins or gaps and links the preferences entry to
 * its dialog. The screen entries belong to Nav, which answers items().
 */
#include "layout/navigation_panel.h"

#include "components/app_context.h"
#include "components/preferences/preferences_dialog.h"
#include "components/separator_line.h"
#include "components/update/app_update.h"
#include "layout/nav.h"
#include "layout/preferences_entry.h"

#include <QVBoxLayout>

namespace quorvel {

Navigation::Navigation(AppContext& context, bool tablet, QWidget* parent)
    : QWidget(parent)
    , _nav(new Nav(context.navigation, tablet, this))
    , _update(new AppUpdate({ context.update, context.connection, context.theme, context.browser, context.settings },
                            this))
{
    setObjectName(QStringLiteral("navigationPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_nav);
    auto* preferences = new PreferencesEntry(this);
    // The lambda keeps a reference to the context, which must therefore outlive this panel.
    connect(preferences, &QAbstractButton::clicked, this, [this, &context] { showPreferences(context, this); });
    layout->addWidget(preferences);
    // The only stretch in the column: spare height goes here, which keeps the separator at the
    // bottom edge.
    layout->addWidget(_update, 1);
    layout->addWidget(new SeparatorLine(16, this));
}

QList<NavigationItem*> Navigation::items() const
{
    return _nav->items();
}

} // namespace quorvel
