#include "components/library/library_loading_view.h"

#include "components/app_context.h"
#include "components/progress_ring.h"
#include "providers/app_connection.h"
#include "providers/theme_provider.h"
#include "theme/fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

LibraryLoadingView::LibraryLoadingView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _text(new QLabel(QStringLiteral("L O A D I N G  L I B R A R Y . . ."), this))
    , _ring(new ProgressRing(context.theme, this))
{
    setObjectName(QStringLiteral("libraryLoadingView"));
    _text->setObjectName(QStringLiteral("loadingText"));
    _text->setAccessibleName(QStringLiteral("Loading library..."));
    _text->setFont(textFont(32, QFont::Light, 4));
    _text->setStyleSheet(QStringLiteral("color: white;"));
    _text->setAlignment(Qt::AlignCenter);
    _ring->setDiameter(40);
    _ring->setStrokeWidth(4);
    _ring->setColor(context.theme.themeData().highlight.lighter(200));
    _ring->setValue(std::nullopt);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(_text);
    layout->addSpacing(32);
    layout->addWidget(_ring, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(&context.connection, &AppConnection::changed, this, &LibraryLoadingView::_update);
    _update();
}

QString LibraryLoadingView::shownText() const
{
    return _text->isHidden() ? QString() : _text->text();
}

void LibraryLoadingView::_update()
{
    // Before the first report the connection is idle, which counts as not offline.
    const bool offline = _context.connection.status() == AppState::offline;
    _text->setVisible(!offline);
    _ring->setVisible(!offline);
}

} // namespace quorvel
