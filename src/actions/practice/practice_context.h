#pragma once
// What the practice screen's widgets share: the program's holders, one watch over the playback
// holder (its notifications coalesced), the display clock of what is heard, the seams to other
// screens' pieces, and the player's table of named actions.
#include "components/practice/practice_seams.h"
#include "actions/practice/heard_clock.h"
#include "actions/practice/playback_watch.h"
#include "actions/practice/shortcut_actions.h"

#include <QObject>

namespace quorvel {

struct AppContext;
class PlaylistProvider;
class ThemeProvider;

class PracticeContext final : public QObject {
    Q_OBJECT
public:
    PracticeContext(AppContext& app, PracticeSeams seams, QObject* parent = nullptr);

    AppContext& app() const { return _app; }
    PlaylistProvider& playlist() const;
    const ThemeProvider& theme() const;
    PlaybackWatch& watch() { return _watch; }
    HeardClock& clock() { return _clock; }
    const PracticeSeams& seams() const { return _seams; }

    // The player's named actions as they stand now; `from` is the widget whose window a dialog
    // opens over.
    QList<ShortcutAction> shortcutActions(QWidget* from) const;
    // What the table is made from, for the player's keys.
    PlayerActionContext actionContext(QWidget* from) const;

private:
    AppContext& _app;
    PracticeSeams _seams;
    PlaybackWatch _watch;
    HeardClock _clock;
};

} // namespace quorvel
