#pragma once
// The narrow body's player: the player control centred, at most 720 pixels wide.
#include <QWidget>

namespace quorvel {

class PlayerControl;
class PracticePresenter;
class ThemeProvider;

class PlayerArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 720;

    PlayerArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    PlayerControl* playerControl() const { return _control; }

private:
    PlayerControl* _control;
};

} // namespace quorvel
