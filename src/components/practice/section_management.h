#pragma once
// The current section's three switches: skipped, looped and auto-continue. Skip and loop are
// faded and do nothing in performance mode (their keys still work); auto-continue is faded and
// does nothing for a section without a marker.
#include <QWidget>

namespace quorvel {

class AutoSwitch;
class PracticePresenter;
class ThemeProvider;
class TooltipToggle;

class SectionManagement final : public QWidget {
    Q_OBJECT
public:
    SectionManagement(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    AutoSwitch* skipSwitch() const { return _skip; }
    AutoSwitch* loopSwitch() const { return _loop; }
    AutoSwitch* autoContinueSwitch() const { return _autoContinue; }

private:
    void _update();

    PracticePresenter& _practice;
    AutoSwitch* _skip;
    AutoSwitch* _loop;
    AutoSwitch* _autoContinue;
};

} // namespace quorvel
