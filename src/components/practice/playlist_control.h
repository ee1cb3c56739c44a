#pragma once
// One row over the progress bar: the heard position, the loop button (tinted while the section
// loops, faded and inert in performance mode), the stop button (tinted while playing) and the
// section's length. The buttons take their action, tooltip and icon from the player's table.
#include <QWidget>

class QLabel;

namespace quorvel {

class IconButton;
class PracticePresenter;
class ThemeProvider;

class PlaylistControl final : public QWidget {
    Q_OBJECT
public:
    PlaylistControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    QLabel* positionLabel() const { return _position; }
    QLabel* lengthLabel() const { return _length; }
    IconButton* loopButton() const { return _loop; }
    IconButton* stopButton() const { return _stop; }

private:
    void _update();
    void _follow();

    PracticePresenter& _practice;
    QLabel* _position;
    IconButton* _loop;
    IconButton* _stop;
    QLabel* _length;
};

} // namespace quorvel
