#pragma once
// The practice screen's header: "Back to Score" at the left, the count-in next to it; the
// recorder (where the program has one) and the performance mode switch at the right. Back and
// the takes are the screen's to show (back may ask whether to save a changed session first), so
// the header only says that they were asked for. Where the window is too narrow for all of it
// on one line, the count-in goes to a line of its own below, so that nothing is cut off.
#include <QWidget>

class QHBoxLayout;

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
    // Without `withCountIn` the count-in is the body's to place (the narrow body keeps it below
    // the tempo ladder, with the other practice aids).
    PlayerHeader(const ThemeProvider& theme, PracticePresenter& practice, bool withCountIn = true, QWidget* parent = nullptr);

    IconButton* backButton() const { return _back; }
    PerformanceMode* performanceMode() const { return _mode; }
    // None without a recorder.
    RecorderControls* recorder() const { return _recorder; }
    // None where the body places it.
    CountInControl* countIn() const { return _countIn; }
    // Whether the count-in has a line of its own.
    bool countInBelow() const { return _countInBelow; }
    // As narrow as the first line without the count-in, which then goes below.
    QSize minimumSizeHint() const override;

signals:
    void backRequested();
    void takesRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The count-in on the first line when it fits there, else below.
    void _placeCountIn();
    // The width of the first line's parts at their sizes, without the count-in.
    int _widthWithoutCountIn() const;

    QHBoxLayout* _top = nullptr;
    QHBoxLayout* _below = nullptr;
    bool _countInBelow = false;
    IconButton* _back;
    RecorderControls* _recorder = nullptr;
    CountInControl* _countIn = nullptr;
    PerformanceMode* _mode;
};

} // namespace quorvel
