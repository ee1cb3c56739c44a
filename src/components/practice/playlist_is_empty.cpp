/*
 * Places the given panel, which must not be null, top centre at no more than 700 pixels wide, with
 * a stretch taking the spare height below.
 */
#include "components/practice/playlist_is_empty.h"

#include <QVBoxLayout>

namespace quorvel {

PlaylistIsEmpty::PlaylistIsEmpty(QWidget* panel, QWidget* parent)
    : QWidget(parent)
    , _panel(panel)
{
    setObjectName(QStringLiteral("playlistIsEmpty"));
    _panel->setMaximumWidth(700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 24, 0, 24);
    layout->addWidget(_panel, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addStretch(1);
}

} // namespace quorvel
