#pragma once
// The transport of the practice screen: the previous-section button, the round metronome display
// that starts and continues, the next-section button, and under them the metronome's sound
// controls. The buttons run the presenter's named actions, the very rows its keys run, and
// take their tooltips and icons from those rows, so a button does exactly what its key does.
#include "actions/practice/practice_actions.h"

#include <QWidget>

namespace quorvel {

class IconButton;
class MetronomeDisplay;
class MetronomeVolume;
class PracticePresenter;
class ThemeProvider;

class PlayerControl final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideMargin = 32;

    PlayerControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    // The player control's rows of the action table, in their order.
    QList<ShortcutAction> actions() const;
    // What pressing the control of the intent does.
    void run(PracticeIntent intent) const;

    IconButton* previousButton() const { return _previous; }
    MetronomeDisplay* metronome() const { return _metronome; }
    IconButton* nextButton() const { return _next; }
    MetronomeVolume* metronomeVolume() const { return _volume; }

private:
    PracticePresenter& _practice;
    IconButton* _previous;
    MetronomeDisplay* _metronome;
    IconButton* _next;
    MetronomeVolume* _volume;
};

} // namespace quorvel
