#pragma once
// The count-in on the practice screen: the switch ("Count-in", key C), the bars it counts (one
// or two) and, where the click track marks no bars, the beats of the setting's bar; while it
// counts, the beat it is at. It reads the holder's count-in and changes it through its commands.
#include <QWidget>

class QLabel;

namespace quorvel {

class AutoSwitch;
class FilledButton;
class PracticePresenter;
class StepperField;
class ThemeProvider;

class CountInControl final : public QWidget {
    Q_OBJECT
public:
    CountInControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    AutoSwitch* toggle() const { return _switch; }
    FilledButton* barsButton(int bars) const { return bars == 1 ? _oneBar : _twoBars; }
    StepperField* beatsPerBar() const { return _beats; }
    QLabel* counting() const { return _counting; }

private:
    void _update();
    void _follow();

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    AutoSwitch* _switch;
    FilledButton* _oneBar;
    FilledButton* _twoBars;
    StepperField* _beats;
    QLabel* _counting;
};

} // namespace quorvel
