/*
 * Builds the playback watch and the display clock that runs on it, and makes the action table for
 * a given widget. The AppContext is held by reference and must outlive this object.
 */
#include "actions/practice/practice_context.h"

#include "components/app_context.h"
#include "providers/playlist/playlist_provider.h"

#include <QPointer>

namespace quorvel {

PracticeContext::PracticeContext(AppContext& app, PracticeSeams seams, QObject* parent)
    : QObject(parent)
    , _app(app)
    , _seams(std::move(seams))
    , _watch(app.playlist)
    , _clock(_watch, app.scheduler)
{
}

PlaylistProvider& PracticeContext::playlist() const
{
    return _app.playlist;
}

const ThemeProvider& PracticeContext::theme() const
{
    return _app.theme;
}

QList<ShortcutAction> PracticeContext::shortcutActions(QWidget* from) const
{
    return playerShortcutActions(actionContext(from));
}

PlayerActionContext PracticeContext::actionContext(QWidget* from) const
{
    // The callback may run after the widget is gone; the QPointer is then null and nothing opens.
    QPointer<QWidget> origin(from);
    const auto open = _seams.openFindScore;
    return { _app.playlist, _app.navigation, [origin, open] {
                if (open && origin)
                    open(origin);
            } };
}

} // namespace quorvel
