#pragma once
// The narrow body's movement buttons: one rounded button per movement of the playlist in a
// wrapping row, the current one highlighted; a button makes its movement current.
#include "components/practice/movement_buttons.h"

#include <QWidget>

namespace quorvel {

class FlowLayout;
class PracticePresenter;
class ThemeProvider;

class MovementsArea final : public QWidget {
    Q_OBJECT
public:
    MovementsArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    QList<QAbstractButton*> buttons() const { return _movements.buttons(); }

private:
    const ThemeProvider& _theme;
    FlowLayout* _flow;
    MovementButtons _movements;
};

} // namespace quorvel
