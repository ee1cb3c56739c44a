#pragma once
// The recorder in the practice screen's header: the indicator that says, in red, that a take
// is being recorded (with its section and how long it has run), that recording is on and waits
// for the next section, or that there is no input to record from; the "Record" switch (the key
// R does the same); and the "Takes" button that opens the takes of the current section. The
// switch acts through the presenter's action, so the button and the key are one.
#include <QWidget>

namespace quorvel {

class FadingLabel;
class OutlinedButton;
class PracticePresenter;
class TakesProvider;
class ThemeProvider;
class ToggleSwitch;
class TooltipToggle;

class RecordingIndicator final : public QWidget {
    Q_OBJECT
public:
    enum class State { off, armed, recording, noInput };

    RecordingIndicator(const ThemeProvider& theme, QWidget* parent = nullptr);

    void setState(State state, const QString& text);
    State state() const { return _state; }
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeProvider& _theme;
    State _state = State::off;
    FadingLabel* _label;
};

class RecorderControls final : public QWidget {
    Q_OBJECT
public:
    RecorderControls(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    RecordingIndicator* indicator() const { return _indicator; }
    ToggleSwitch* recordSwitch() const { return _switch; }
    OutlinedButton* takesButton() const { return _takes; }

signals:
    void takesRequested();

private:
    void _update();
    void _followTake();

    PracticePresenter& _practice;
    TakesProvider& _recorder;
    RecordingIndicator* _indicator;
    ToggleSwitch* _switch;
    TooltipToggle* _switchTip;
    OutlinedButton* _takes;
};

} // namespace quorvel
