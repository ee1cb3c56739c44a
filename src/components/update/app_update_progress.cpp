/*
 * Stacks the update state above the support links and shows or hides those links whenever the
 * update service signals a change. The column receives the same service and connection directly,
 * so nothing here refreshes it.
 */
#include "components/update/app_update_progress.h"

#include "components/update/app_current_version.h"
#include "components/update/app_update_col1.h"
#include "providers/app_update_service.h"

#include <QVBoxLayout>

namespace quorvel {

AppUpdateProgress::AppUpdateProgress(const AppUpdateSources& sources, QWidget* parent)
    : QWidget(parent)
    , _update(sources.update)
    , _column(new AppUpdateCol1(sources.update, sources.connection, sources.theme, this))
    , _currentVersion(new AppCurrentVersion(sources.theme, sources.browser, sources.settings, this))
{
    setObjectName(QStringLiteral("appUpdateProgress"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_column);
    layout->addWidget(_currentVersion, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(&_update, &AppUpdateService::changed, this, &AppUpdateProgress::_refresh);
    // The signal reports only later changes; without this call the links would stay visible when
    // an update is already known at construction.
    _refresh();
}

void AppUpdateProgress::_refresh()
{
    _currentVersion->setVisible(!_update.isUpdateAvailable());
}

} // namespace quorvel
