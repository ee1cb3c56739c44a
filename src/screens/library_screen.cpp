#include "screens/library_screen.h"

#include "components/app_context.h"
#include "components/cross_fade.h"
#include "components/library/library_loading_view.h"
#include "components/library/library_view.h"
#include "providers/library_provider.h"

#include <QEvent>
#include <QVBoxLayout>

namespace quorvel {

LibraryScreen::LibraryScreen(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _loading(new LibraryLoadingView(context))
    , _view(new LibraryView(context))
    , _fade(new CrossFade(_loading, _view, fadeMs, this))
{
    setObjectName(QStringLiteral("LibraryScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_fade);
    connect(&context.library, &LibraryProvider::changed, this, &LibraryScreen::_update);
    _update();
    _fade->finish();
}

bool LibraryScreen::isShowingLibrary() const
{
    return _fade->current() == 1;
}

void LibraryScreen::_update()
{
    // The library is shown once there is one to show: a fetch that failed stays on the view
    // that says so.
    const bool waiting = _context.library.isLoading() || _context.library.loadError().has_value();
    _fade->setCurrent(waiting ? 0 : 1);
}

void LibraryScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _followWindow();
}

void LibraryScreen::_followWindow()
{
    // The view's height and the grid's columns follow the window, not this screen's box.
    QWidget* top = window();
    if (top != _watchedWindow) {
        if (_watchedWindow)
            _watchedWindow->removeEventFilter(this);
        _watchedWindow = top;
        top->installEventFilter(this);
    }
    _view->setWindowSize(top->size());
}

bool LibraryScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        _view->setWindowSize(_watchedWindow->size());
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
