#pragma once
// The tempo ladder of the current section on the practice screen: its switch, the start and
// target tempos and the loops a rung lasts (steppers), where it stands (rung, next rung, passes
// left), and Pause or Resume, Reset and "too fast" (one rung back, key Backspace). It reads the
// holder's ladder and changes it through the holder's commands.
#include "models/score_user_prefs.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace quorvel {

class PlaylistProvider;
class AutoSwitch;
class IconButton;
class PracticePresenter;
class StepperField;
class ThemeProvider;

class LadderPanel final : public QWidget {
    Q_OBJECT
public:
    LadderPanel(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    AutoSwitch* toggle() const { return _switch; }
    StepperField* start() const { return _start; }
    StepperField* target() const { return _target; }
    StepperField* loops() const { return _loops; }
    QLabel* status() const { return _status; }
    IconButton* pauseButton() const { return _pause; }
    IconButton* resetButton() const { return _reset; }
    IconButton* tooFastButton() const { return _tooFast; }

    // What the status line says of the ladder of the current section.
    static QString describe(const PlaylistProvider& playlist);

private:
    void _update();
    // Sets the ladder of the current section with one value changed.
    void _change(const std::function<void(TempoLadder&)>& edit);

    PracticePresenter& _practice;
    AutoSwitch* _switch;
    StepperField* _start;
    StepperField* _target;
    StepperField* _loops;
    QLabel* _status;
    IconButton* _pause;
    IconButton* _reset;
    IconButton* _tooFast;
    QWidget* _details;
};

} // namespace quorvel
