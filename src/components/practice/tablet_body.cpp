#include "components/practice/tablet_body.h"

#include "components/practice/movements_area.h"
#include "components/practice/player_area.h"
#include "components/practice/player_header.h"
#include "actions/practice/practice_context.h"
#include "components/separator_line.h"
#include "providers/playlist/playlist_provider.h"

#include <QVBoxLayout>

namespace quorvel {

TabletBody::TabletBody(PracticeContext& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _header(new PlayerHeader(practice))
    , _player(new PlayerArea(practice))
    , _movements(new MovementsArea(practice.app(), practice.watch()))
    , _tempos(practice.seams().sectionTempos ? practice.seams().sectionTempos(practice.app()) : new QWidget)
{
    setObjectName(QStringLiteral("tabletBody"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_header);
    layout->addSpacing(16);
    layout->addWidget(_player);
    layout->addSpacing(16);
    layout->addWidget(_movements);
    layout->addSpacing(16);
    layout->addWidget(new SeparatorLine(2));
    layout->addSpacing(32);
    layout->addWidget(_tempos);
    layout->addSpacing(16 + 48);
    layout->addStretch(1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &TabletBody::_update);
    _update();
}

void TabletBody::_update()
{
    _tempos->setVisible(_practice.playlist().playlist().currentSection() != nullptr);
}

} // namespace quorvel
