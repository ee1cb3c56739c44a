#pragma once
// The main volume: a vertical slider 200 pixels high from 0.0 to 1.0 in steps of 0.05 (its
// middle is the engine's normal level, its top doubles it), with "Main volume" under it.
#include <QWidget>

namespace quorvel {

class PracticePresenter;
class ThemeProvider;
class TickSlider;

class MainVolume final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sliderHeight = 200;

    MainVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    TickSlider* slider() const { return _slider; }

private:
    void _update();

    PracticePresenter& _practice;
    TickSlider* _slider;
};

} // namespace quorvel
