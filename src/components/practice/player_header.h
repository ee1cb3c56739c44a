#pragma once
// The practice screen's header: "Back to Score" at the left, the count-in next to it; the
// recorder (where the program has one) and the performance mode switch at the right. Back and
// the takes are the screen's to show (back may ask whether to save a changed session first), so
// the header only says that they were asked for.
#include <QWidget>

namespace quorvel {

class CountInControl;
class IconButton;
class PerformanceMode;
class PracticePresenter;
class RecorderControls;
class ThemeProvider;

class PlayerHeader final : public QWidget {
    Q_OBJECT
public:
    PlayerHeader(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    IconButton* backButton() const { return _back; }
    PerformanceMode* performanceMode() const { return _mode; }
    // None without a recorder.
    RecorderControls* recorder() const { return _recorder; }
    CountInControl* countIn() const { return _countIn; }

signals:
    void backRequested();
    void takesRequested();

private:
    IconButton* _back;
    RecorderControls* _recorder = nullptr;
    CountInControl* _countIn;
    PerformanceMode* _mode;
};

} // namespace quorvel
