/*
 * Shows that the library is being loaded, or why loading failed and what can be done next. The
 * widgets for both cases are made once, and _update shows or hides them by what the connection and
 * the library provider report. The buttons call the provider and change nothing in the view
 * themselves; the view follows when the provider signals a change.
 */
#include "components/library/library_loading_view.h"

#include "components/app_context.h"
#include "components/outlined_button.h"
#include "components/progress_ring.h"
#include "platform/detached_task.h"
#include "providers/app_connection.h"
#include "providers/library_provider.h"
#include "providers/theme_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

LibraryLoadingView::LibraryLoadingView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _text(new QLabel(QStringLiteral("L O A D I N G  L I B R A R Y . . ."), this))
    , _ring(new ProgressRing(context.theme, this))
    , _cancel(new OutlinedButton(context.theme, QStringLiteral("Cancel"), Icons::close, Qt::white, Qt::white, this))
    , _error(new QLabel(this))
    , _retry(new OutlinedButton(context.theme, QStringLiteral("Retry"), Icons::refresh, greenColor, greenColor, this))
    , _local(new OutlinedButton(context.theme, QStringLiteral("Show downloaded scores"), Icons::libraryMusic, Qt::white,
                                Qt::white, this))
{
    setObjectName(QStringLiteral("libraryLoadingView"));
    _text->setObjectName(QStringLiteral("loadingText"));
    // The shown text has spaces between its letters, which a screen reader could read out one by
    // one, so the plain words are given here.
    _text->setAccessibleName(QStringLiteral("Loading library..."));
    _text->setFont(textFont(32, QFont::Light, 4));
    _text->setStyleSheet(QStringLiteral("color: white;"));
    _text->setAlignment(Qt::AlignCenter);
    _ring->setDiameter(40);
    _ring->setStrokeWidth(4);
    _ring->setColor(context.theme.themeData().highlight.lighter(200));
    _ring->setValue(std::nullopt);
    _cancel->setObjectName(QStringLiteral("cancelLibraryButton"));
    _error->setObjectName(QStringLiteral("libraryError"));
    _error->setFont(textFont(20, QFont::Light, 1));
    _error->setStyleSheet(QStringLiteral("color: white;"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWordWrap(true);
    // The message comes from the provider; as plain text, nothing in it is taken for markup.
    _error->setTextFormat(Qt::PlainText);
    _error->setMaximumWidth(720);
    _error->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _retry->setObjectName(QStringLiteral("retryLibraryButton"));
    _local->setObjectName(QStringLiteral("localLibraryButton"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    buttons->addWidget(_retry);
    buttons->addWidget(_local);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_text);
    // A wrapped line is laid out at the width it is given, at most 720 pixels, in the middle.
    auto* errorRow = new QHBoxLayout;
    // The label has 100 of the 102 shares of stretch, so it takes nearly the whole width until its
    // maximum stops it. In a wider view the two outer stretches share the rest equally and keep it
    // in the middle.
    errorRow->addStretch(1);
    errorRow->addWidget(_error, 100);
    errorRow->addStretch(1);
    layout->addLayout(errorRow);
    layout->addSpacing(32);
    layout->addWidget(_ring, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(_cancel, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // The handlers below hold a reference to the provider, which must therefore outlive the view.
    // With the view as their context object, the connections end when it is destroyed.
    LibraryProvider& library = context.library;
    connect(_cancel, &QAbstractButton::clicked, this, [&library] { library.cancelLoading(); });
    connect(_retry, &QAbstractButton::clicked, this,
            [&library] { startDetached(library.getLibrary(), QStringLiteral("fetching the library again")); });
    connect(_local, &QAbstractButton::clicked, this,
            [&library] { startDetached(library.showLocalLibrary(), QStringLiteral("listing the downloaded scores")); });
    connect(&context.connection, &AppConnection::changed, this, &LibraryLoadingView::_update);
    connect(&context.library, &LibraryProvider::changed, this, &LibraryLoadingView::_update);
    // The provider may be loading or have failed before this view was made, so the state is read
    // once without waiting for a signal.
    _update();
}

QString LibraryLoadingView::shownText() const
{
    // isHidden gives the label's own state as _update set it, even while the whole view is not on
    // the screen.
    return _text->isHidden() ? QString() : _text->text();
}

QString LibraryLoadingView::shownError() const
{
    return _error->isHidden() ? QString() : _error->text();
}

// Loading while not offline shows the text, the ring and Cancel. An error with no loading under
// way shows the message, Retry and the downloaded scores. The two cannot hold together, and in the
// remaining states, such as loading while offline, these widgets are hidden.
void LibraryLoadingView::_update()
{
    // Before the first report the connection is idle, which counts as not offline.
    const bool offline = _context.connection.status() == AppState::offline;
    const bool loading = _context.library.isLoading();
    const std::optional<QString>& error = _context.library.loadError();
    // An error that is still set from an earlier attempt does not count while a new one runs.
    const bool failed = !loading && error.has_value();
    const bool waiting = loading && !offline;
    _text->setVisible(waiting);
    _ring->setVisible(waiting);
    _cancel->setVisible(waiting);
    _error->setVisible(failed);
    // Set even when the label is hidden, so shownError has to go by the label's visibility and not
    // by its text.
    _error->setText(error.value_or(QString()));
    _retry->setVisible(failed);
    _local->setVisible(failed);
    // The keyboard lands where the next step is: on Retry once loading failed.
    if (failed && isVisible() && (!focusWidget() || focusWidget() == _cancel))
        _retry->setFocus(Qt::OtherFocusReason);
}

} // namespace quorvel
