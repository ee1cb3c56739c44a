#pragma once
// The sections of the score screen's current movement, wrapped into lines. The chosen section
// is the score holder's current one. On the score screen a tap makes a section current (its
// page image and tempo follow); on the practice screen it selects that section of the playlist.
// A section's loop, skip and auto-continue marks come from the playlist's copy of it when the
// playlist holds it, as that is where the practice screen changes them; what was practised of
// it comes from the score's practice log.
#include <QList>
#include <QStringList>
#include <QWidget>

namespace quorvel {

struct AppContext;
class FlowLayout;
class ScoreSection;

class ScoreSections final : public QWidget {
    Q_OBJECT
public:
    explicit ScoreSections(AppContext& context, QWidget* parent = nullptr);

    // Lower-case names and the narrower line gap of the tablet layout.
    void setTablet(bool tablet);
    const QList<ScoreSection*>& sections() const { return _buttons; }
    ScoreSection* section(const QString& key) const;

private:
    void _rebuildIfNeeded();
    void _rebuild();
    void _refresh();
    void _refreshPractice();
    void _tap(const QString& key);

    AppContext& _context;
    FlowLayout* _flow;
    QList<ScoreSection*> _buttons;
    QStringList _shownKeys;
    QStringList _shownNames;
    bool _tablet = false;
};

} // namespace quorvel
