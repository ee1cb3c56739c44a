#pragma once
// The narrow body's movement buttons: one rounded button per movement of the playlist in a
// wrapping row, the current one highlighted; a button makes its movement current.
#include <QList>
#include <QWidget>

class QAbstractButton;

namespace quorvel {

class FlowLayout;
class PracticePresenter;
class ThemeProvider;

class MovementsArea final : public QWidget {
    Q_OBJECT
public:
    MovementsArea(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    QList<QAbstractButton*> buttons() const { return _buttons; }

private:
    void _update();

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    FlowLayout* _flow;
    QList<QAbstractButton*> _buttons;
    QStringList _keys;
};

} // namespace quorvel
