#pragma once
// The narrow body's player: the player control centred, at most 720 pixels wide.
#include <QWidget>

namespace quorvel {

class PlayerControl;
class PracticeContext;

class PlayerArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 720;

    explicit PlayerArea(PracticeContext& practice, QWidget* parent = nullptr);

    PlayerControl* playerControl() const { return _control; }

private:
    PlayerControl* _control;
};

} // namespace quorvel
