#include "screens/performance_screen.h"

#include "actions/practice/practice_presenter.h"
#include "components/app_context.h"
#include "components/cross_fade.h"
#include "components/practice/layers_error.h"
#include "components/practice/main_area.h"
#include "components/practice/player_header.h"
#include "components/practice/playlist_is_empty.h"
#include "components/practice/practice_key_router.h"
#include "components/practice/practice_loading_view.h"
#include "components/practice/tablet_body.h"
#include "components/icon_button.h"
#include "components/practice/takes_panel.h"
#include "components/sessions/save_load_session_dialog.h"
#include "components/sessions/session_dialogs.h"
#include "layout/footer.h"
#include "components/tab_chain.h"
#include "layout/responsive_layout.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"

#include <QApplication>
#include <QDialog>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvel {

PerformanceScreen::PerformanceScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _practice(context.practice)
    , _empty(new PlaylistIsEmpty(createPlaylistIsEmptyPanel(context)))
    , _loading(new PracticeLoadingView(context.theme, _practice))
    , _player(new QWidget)
    , _main(new MainArea(context.theme, _practice))
    , _mainScroll(new QScrollArea)
    , _tabletScroll(new QScrollArea)
    , _tablet(new TabletBody(context.theme, _practice))
    , _fade(new CrossFade(_loading, _player, fadeMs))
{
    setObjectName(QStringLiteral("PerformanceScreen"));
    setAccessibleName(QStringLiteral("Practice"));
    // Only the body in use takes part in the layout, so the narrow one may be narrower than the
    // wide one's minimum.
    // The wide body scrolls, so its minimum width does not hold the screen wider than the window
    // and the narrow body can take over below 900 pixels. The keys never scroll it (they are the
    // player's), nor does Tab stop on it.
    // The narrow body scrolls too, for a short window with the tempo ladder shown.
    _mainScroll->setObjectName(QStringLiteral("mainAreaScroll"));
    _tabletScroll->setObjectName(QStringLiteral("tabletBodyScroll"));
    for (QScrollArea* scroll : { _mainScroll, _tabletScroll }) {
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
    }
    _mainScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _tabletScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _main->setAutoFillBackground(false);
    _mainScroll->setWidget(_main);
    _tabletScroll->setWidget(_tablet);
    // The narrow body lies on the window's picture, as it did before it scrolled (a scroll
    // area fills the background of the widget it is given).
    _tablet->setAutoFillBackground(false);
    auto* bodies = new QVBoxLayout(_player);
    bodies->setContentsMargins(0, 0, 0, 0);
    bodies->addWidget(_mainScroll);
    bodies->addWidget(_tabletScroll);
    _tabletScroll->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_empty);
    layout->addWidget(_fade);

    // Back may ask whether to save a changed session first; the session screens ask.
    for (PlayerHeader* header : { _main->header(), _tablet->header() })
        connect(header, &PlayerHeader::backRequested, this, [this] { handleBackNavigation(_context, this); });
    connect(&_practice, &PracticePresenter::sessionDialogRequested, this, [this] { showSessionDialog(_context, this); });
    connect(&_practice, &PracticePresenter::findScoreRequested, this, &PerformanceScreen::_openFindScore);
    connect(&_practice.watch(), &PlaybackWatch::changed, this, &PerformanceScreen::_update);
    connect(&context.playlist, &PlaylistProvider::errorRaised, this, [this] { _errorDismissed = false; });
    if (_practice.takes()) {
        _takes = new TakesPanel(context.theme, _practice, context.scheduler, context.folderPicker, this);
        _takes->hide();
        connect(_takes, &TakesPanel::closeRequested, this, [this] { setTakesShown(false); });
        for (PlayerHeader* header : { _main->header(), _tablet->header() })
            connect(header, &PlayerHeader::takesRequested, this, [this] { setTakesShown(!isTakesShown()); });
    }
    _router = new PracticeKeyRouter(*this, _practice, [this] { return body() != Body::empty; });
    _tabChain = new TabChainWatch(this);
    _router->listenTo(context.midiPedals);
    _update();
    _fade->finish();
}

PerformanceScreen::~PerformanceScreen() = default;

PerformanceScreen::Body PerformanceScreen::body() const
{
    if (_empty->isVisibleTo(this))
        return Body::empty;
    if (_fade->current() == 0) {
        const PlaylistProvider& playlist = _context.playlist;
        return playlist.sources().isLoadingFiles() ? Body::loadingFiles : Body::sessionLoading;
    }
    return _tablet->isVisibleTo(_player) ? Body::narrow : Body::wide;
}

void PerformanceScreen::_update()
{
    const PlaylistProvider& playlist = _context.playlist;
    const bool empty = playlist.playlist().sections().isEmpty() && !playlist.isSessionLoading();
    const bool loading = playlist.sources().isLoadingFiles() || playlist.isSessionLoading();
    // The empty panel comes without a transition; between loading and the player, a fade.
    _empty->setVisible(empty);
    _fade->setVisible(!empty);
    if (empty && _takes)
        _takes->hide();
    _fade->setCurrent(loading ? 0 : 1);
    if (empty)
        _fade->finish();
    _chooseWidth();
    _orderTabStops();
    // The check runs once the new frame is drawn, as a dialog opens over what is shown.
    if (!_checkPending) {
        _checkPending = true;
        QMetaObject::invokeMethod(this, &PerformanceScreen::_checkLayersError, Qt::QueuedConnection);
    }
}

void PerformanceScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _chooseWidth();
    _placeTakes();
}

void PerformanceScreen::setTakesShown(bool shown)
{
    if (!_takes)
        return;
    const QWidget* focus = QApplication::focusWidget();
    const bool fromKeyboard = focus && (focus->objectName() == QStringLiteral("takesButton")) && isAncestorOf(focus);
    _takes->setVisible(shown && body() != Body::empty);
    _placeTakes();
    // Opened from the keyboard (Tab to "Takes", then Space), the keyboard goes on in the panel.
    if (fromKeyboard && _takes->isVisible())
        _takes->closeButton()->setFocus(Qt::TabFocusReason);
}

bool PerformanceScreen::isTakesShown() const
{
    return _takes && _takes->isVisibleTo(this);
}

void PerformanceScreen::_placeTakes()
{
    if (!_takes)
        return;
    // Over the right side of the body below its header, which keeps the recorder in sight, and
    // above the support links the narrow layout lays over the screen; at least a strip of the
    // body stays in sight beside it.
    const PlayerHeader* header = _tablet->isVisibleTo(_player) ? _tablet->header() : _main->header();
    const int top = std::clamp(header->mapTo(this, QPoint(0, header->height())).y() + 12, 0, height() / 3);
    int bottom = height();
    if (const auto* layout = window()->findChild<ResponsiveLayout*>(); layout && layout->footer().isVisible())
        bottom = std::min(bottom, mapFromGlobal(layout->footer().mapToGlobal(QPoint(0, 0))).y() - 12);
    const int panel = std::min(TakesPanel::panelWidth, std::max(width() - 48, 0));
    _takes->setGeometry(width() - panel, top, panel, std::max(bottom - top, 0));
    _takes->raise();
}

void PerformanceScreen::_chooseWidth()
{
    const bool narrow = width() < narrowWidth;
    if (_tablet->isVisibleTo(_player) != narrow || _mainScroll->isVisibleTo(_player) != !narrow) {
        _mainScroll->setVisible(!narrow);
        _tabletScroll->setVisible(narrow);
        _tablet->setVisible(narrow);
    }
    // Only the wide body has the modes row, and only the player shows it.
    _practice.setModesRowShown(body() == Body::wide);
}

void PerformanceScreen::_orderTabStops()
{
    // Tab follows the reading order, also through controls made since (a section's tempo chips,
    // the mixer's layers); while none was made or removed, the order is as it was laid out.
    if (!_tabChain->takeChanged())
        return;
    setTabChain(tabStopsIn(_main->readingOrder() + _tablet->readingOrder()));
}

void PerformanceScreen::_openFindScore()
{
    if (auto* layout = window()->findChild<ResponsiveLayout*>())
        layout->openFindScoreDialog();
}

void PerformanceScreen::_checkLayersError()
{
    _checkPending = false;
    const PlaylistProvider& playlist = _context.playlist;
    if (playlist.tempo().isTempoInAllRanges() || playlist.status().error().isEmpty()) {
        _errorDismissed = false;
        return;
    }
    if (_errorDismissed || _layersDialog || !isVisible())
        return;
    // Nothing else may be open over the screen: no dialog, no other window in front.
    if (QApplication::activeModalWidget())
        return;
    for (QDialog* dialog : window()->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        if (dialog->isVisible())
            return;
    }
    _showLayersErrorDialog();
}

void PerformanceScreen::_showLayersErrorDialog()
{
    auto* dialog = new LayersErrorDialog(_context.theme, _practice.watch(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The screen holds the dialog while it is open; it goes with the next turn of the loop.
    connect(dialog, &LayersErrorDialog::accepted, this, [this] { _layersDialog.clear(); });
    connect(dialog, &LayersErrorDialog::rejected, this, [this] {
        _layersDialog.clear();
        _errorDismissed = true;
    });
    _layersDialog = dialog;
    dialog->open();
}

} // namespace quorvel
