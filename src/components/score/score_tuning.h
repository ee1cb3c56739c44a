#pragma once
// The orchestra's tuning of the score on the score screen: "Tuning" and a list of "As in
// Preferences (A = 440 Hz)" and A = 436 to 446 Hz. A choice is the score's own from then on,
// kept with the score's settings, and its practice plays at it.
#include <QWidget>

namespace quorvel {

struct AppContext;
class TuningList;

class ScoreTuning final : public QWidget {
    Q_OBJECT
public:
    explicit ScoreTuning(AppContext& context, QWidget* parent = nullptr);

    TuningList* list() const { return _list; }

private:
    void _refresh();
    QString _scoreId() const;

    AppContext& _context;
    TuningList* _list;
};

} // namespace quorvel
