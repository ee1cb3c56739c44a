#include "screens/library_screen.h"

#include "components/app_context.h"
#include "components/cross_fade.h"
#include "components/library/library_empty_state.h"
#include "components/library/library_loading_view.h"
#include "components/library/library_view.h"
#include "components/message_bar.h"
#include "components/preferences/settings_notice.h"
#include "components/window_size_follower.h"
#include "providers/library_provider.h"
#include "providers/score_provider.h"
#include "providers/settings_provider.h"
#include "theme/constants.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quorvel {

LibraryScreen::LibraryScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _loading(new LibraryLoadingView(context))
    , _view(new LibraryView(context))
    , _fade(new CrossFade(_loading, _view, fadeMs, this))
    , _empty(new LibraryEmptyState(context, this))
    , _notice(new SettingsNotice(context, this))
    // The view's height and the grid's columns follow the window, not this screen's box.
    , _window(new WindowSizeFollower(this, [this](const QSize&) { _fitToWindow(); }))
{
    setObjectName(QStringLiteral("LibraryScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(_notice);
    layout->addWidget(_fade);
    layout->addWidget(_empty);
    connect(&context.library, &LibraryProvider::changed, this, &LibraryScreen::_update);
    connect(&context.settingsProvider, &SettingsProvider::changed, this, &LibraryScreen::_fitToWindow);
    // A score chosen here that could not be opened: the screen stays, and says why.
    connect(&context.score, &ScoreProvider::openRefused, this, [this](const QString& text) {
        MessageBar* bar = MessageBar::of(this);
        if (!bar)
            return;
        MessageBarRequest request;
        request.text = text;
        request.width = 560;
        request.background = redColor;
        bar->showMessage(std::move(request));
    });
    _update();
    _fade->finish();
}

bool LibraryScreen::isShowingLibrary() const
{
    return _fade->current() == 1;
}

void LibraryScreen::_update()
{
    // The library is shown once there is one to show: a fetch that failed stays on the view that
    // says so, with Retry; an empty library says why it is empty.
    const bool waiting = _context.library.isLoading() || _context.library.loadError().has_value();
    const bool empty = !waiting && _context.library.library().isEmpty();
    _fade->setCurrent(waiting ? 0 : 1);
    _fade->setVisible(!empty);
    _empty->setVisible(empty);
}

void LibraryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _fitToWindow();
}

void LibraryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _window->follow();
}

void LibraryScreen::_fitToWindow()
{
    if (!_window->window())
        return;
    // The notice of settings that cannot be used takes its height from the view's.
    // Its words wrap: its height is the one at this screen's width, not its size hint's.
    const int noticeHeight = _notice->hasHeightForWidth() ? _notice->heightForWidth(width()) : _notice->sizeHint().height();
    const int notice = _notice->isVisibleTo(this) ? noticeHeight + layout()->spacing() : 0;
    _view->setWindowSize(_window->window()->size() - QSize(0, notice));
    _empty->setFixedHeight(_view->height());
}

} // namespace quorvel
