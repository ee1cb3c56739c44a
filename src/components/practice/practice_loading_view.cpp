/*
 * Shows how far a playlist's loading has come, above a button that cancels it and goes to the
 * score screen. The counts are read afresh from the playlist provider whenever the playback watch
 * reports a change, so the view stores none itself. It holds the presenter by reference, which
 * therefore has to outlive it.
 */
#include "components/practice/practice_loading_view.h"

#include "actions/practice/practice_presenter.h"
#include "components/loading_files.h"
#include "components/standart_button.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QVBoxLayout>

namespace quorvel {

PracticeLoadingView::PracticeLoadingView(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _progress(new LoadingFiles(theme))
    , _cancel(new StandartButton(theme, QStringLiteral("Cancel"), Icons::cancel, redColor, redColor, [this] {
        _practice.playlist().cancelLoadingFiles();
        _practice.navigation().setScoreScreen();
    }))
{
    setObjectName(QStringLiteral("practiceLoadingView"));
    _cancel->setObjectName(QStringLiteral("cancelLoadingButton"));
    _progress->setFixedWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(28);
    // Spare height is split 2 to 3 with the stretch below, so of 100 spare pixels 40 go above and
    // the content sits a little over the middle.
    layout->addStretch(2);
    layout->addWidget(_progress, 0, Qt::AlignHCenter);
    layout->addWidget(_cancel, 0, Qt::AlignHCenter);
    layout->addStretch(3);
    setMinimumHeight(420);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &PracticeLoadingView::_update);
    // The signal tells only of later changes, so the first counts are read here.
    _update();
}

void PracticeLoadingView::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const int sections = int(playlist.playlist().sections().size());
    const bool fetching = playlist.sources().isLoadingFiles();
    // The count changes meaning between the phases, the total does not: with 4 sections, 3 fetched
    // files give 3 of 4, and once fetching ends the first pool gives 1 of 4.
    const int done = fetching ? playlist.sources().filesLoaded() : playlist.sources().poolsCreated();
    _progress->setProgress(fetching, done, sections);
}

} // namespace quorvel
