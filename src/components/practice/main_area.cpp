/*
 * Stacks the parts of the practice area in one column and dims three of them while skipping is
 * active. PlaybackWatch changes lead to _update, which hands a target opacity to the OpacityFade
 * made for each of those rows; the header and the section management below stay as they are.
 */
#include "components/practice/main_area.h"

#include "actions/practice/practice_presenter.h"
#include "components/opacity_fade.h"
#include "components/practice/modes_and_player_control.h"
#include "components/practice/player_header.h"
#include "components/practice/section_management_mixer.h"
#include "components/practice/section_name_playlist_control.h"
#include "components/practice/separator_and_progress_bar.h"
#include "components/separator_line.h"
#include "providers/playlist/playlist_provider.h"

#include <QVBoxLayout>

namespace quorvel {

MainArea::MainArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _header(new PlayerHeader(theme, practice))
    , _name(new SectionNamePlaylistControl(theme, practice))
    , _progress(new SeparatorAndProgressBar(theme, practice))
    , _modes(new ModesAndPlayerControl(theme, practice))
    , _management(new SectionManagementMixer(theme, practice))
{
    setObjectName(QStringLiteral("mainArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_header);
    layout->addSpacing(32);
    layout->addWidget(_name);
    layout->addWidget(_progress);
    layout->addWidget(_modes);
    layout->addWidget(new SeparatorLine(32));
    layout->addWidget(_management);
    layout->addSpacing(32);
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch(1);
    // The casts give the three pointers the one type the braced list needs. A row left out of this
    // list is not dimmed.
    for (QWidget* row : { static_cast<QWidget*>(_name), static_cast<QWidget*>(_progress), static_cast<QWidget*>(_modes) })
        _fades << new OpacityFade(row, 300);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &MainArea::_update);
    _update();
}

// The modes row is replaced by its own parts in their order, and the separator line is left out.
QList<QWidget*> MainArea::readingOrder() const
{
    QList<QWidget*> parts { _header, _name, _progress };
    parts << _modes->readingOrder() << _management;
    return parts;
}

void MainArea::_update()
{
    // The constructor calls this too, so an area built during skipping starts with the target 0.3.
    const double opacity = _practice.playlist().playlist().isSkippingActive() ? 0.3 : 1.0;
    for (OpacityFade* fade : std::as_const(_fades))
        fade->setTarget(opacity);
}

} // namespace quorvel
