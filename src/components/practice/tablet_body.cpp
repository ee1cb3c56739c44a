/*
 * Stacks the practice widgets in one column for the narrow layout. The children get the presenter
 * and look after their own content; this widget reacts to the watch only to hide the tempos and
 * the ladder when there is no current section.
 */
#include "components/practice/tablet_body.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/count_in_control.h"
#include "components/practice/current_section_tempos.h"
#include "components/practice/ladder_panel.h"
#include "components/practice/movements_area.h"
#include "components/practice/player_area.h"
#include "components/practice/player_header.h"
#include "components/separator_line.h"
#include "providers/playlist/playlist_provider.h"

#include <QVBoxLayout>

namespace quorvel {

TabletBody::TabletBody(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _header(new PlayerHeader(theme, practice, false))
    , _player(new PlayerArea(theme, practice))
    , _movements(new MovementsArea(theme, practice))
    , _tempos(new CurrentSectionTempos(practice))
    , _ladder(new LadderPanel(theme, practice))
    , _countIn(new CountInControl(theme, practice))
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
    layout->addSpacing(24);
    layout->addWidget(_tempos);
    layout->addSpacing(8);
    // Clear of the buttons that float over the narrow layout's lower right corner.
    _ladder->setMaximumWidth(540);
    layout->addWidget(_ladder, 0, Qt::AlignLeft);
    // The count-in with the ladder, the practice aids: a header with the recorder beside it
    // would not fit the narrow width.
    layout->addSpacing(8);
    layout->addWidget(_countIn, 0, Qt::AlignLeft);
    layout->addSpacing(16 + 48);
    // Takes up spare height, so that the widgets stay together at the top.
    layout->addStretch(1);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &TabletBody::_update);
    // Called once the layout has given the widgets a parent, as showing one without a parent would
    // open a separate window.
    _update();
}

// Repeats the layout's order from top to bottom without the separator line, so a widget moved in
// the constructor has to be moved here too. Hidden widgets stay in the list.
QList<QWidget*> TabletBody::readingOrder() const
{
    return { _header, _player, _movements, _tempos, _ladder, _countIn };
}

// A hidden widget takes no room in the layout, but the fixed spacings around it remain. The
// count-in does not depend on a section and stays visible.
void TabletBody::_update()
{
    const bool section = _practice.playlist().playlist().currentSection() != nullptr;
    _tempos->setVisible(section);
    _ladder->setVisible(section);
}

} // namespace quorvel
