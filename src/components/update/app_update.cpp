/*
 * Wraps the update column in a vertically scrolling area and turns the column's downloaded signal
 * into a message in the window's message bar.
 */
#include "components/update/app_update.h"

#include "components/message_bar.h"
#include "components/update/app_update_col1.h"
#include "components/update/app_update_progress.h"
#include "theme/constants.h"

#include <QFontMetrics>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

AppUpdate::AppUpdate(const AppUpdateSources& sources, QWidget* parent)
    : QWidget(parent)
    , _scroll(new QScrollArea(this))
    , _progress(new AppUpdateProgress(sources))
{
    setObjectName(QStringLiteral("appUpdate"));
    _scroll->setObjectName(QStringLiteral("appUpdateScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel scrolls only when the window is too low; its own controls take the focus.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setStyleSheet(QStringLiteral("#appUpdateScroll { background: transparent; }"));
    // The scroll area takes ownership of the panel, which was made without a parent. setWidget
    // also switches on the panel's background filling, so the calls that turn it off must come
    // after.
    _scroll->setWidget(_progress);
    _scroll->viewport()->setAutoFillBackground(false);
    _progress->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);
    connect(_progress->column(), &AppUpdateCol1::downloaded, this, &AppUpdate::_announce);
}

void AppUpdate::_announce(const QString& path)
{
    MessageBar* bar = MessageBar::of(this);
    // Without a message bar the announcement is dropped; the column still shows the path itself.
    if (!bar)
        return;
    MessageBarRequest request;
    request.text = QStringLiteral("File downloaded to: ") + path;
    request.background = greenColor;
    // Widens the bar for long paths: a text of 500 pixels gives 564, while anything up to 336
    // stays at 400.
    request.width = std::max(400, QFontMetrics(font()).horizontalAdvance(request.text) + 64);
    bar->showMessage(std::move(request));
}

} // namespace quorvel
