#pragma once
// The practice screen's header: "Back to Score" at the left, the count-in next to it, and the
// performance mode switch at the right. Back is the screen's to carry out (it may ask whether to save a changed session
// first), so the header only says that it was pressed.
#include <QWidget>

namespace quorvel {

class CountInControl;
class IconButton;
class PerformanceMode;
class PracticePresenter;
class ThemeProvider;

class PlayerHeader final : public QWidget {
    Q_OBJECT
public:
    PlayerHeader(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    IconButton* backButton() const { return _back; }
    PerformanceMode* performanceMode() const { return _mode; }
    CountInControl* countIn() const { return _countIn; }

signals:
    void backRequested();

private:
    IconButton* _back;
    CountInControl* _countIn;
    PerformanceMode* _mode;
};

} // namespace quorvel
