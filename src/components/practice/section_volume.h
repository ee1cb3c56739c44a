#pragma once
// The current section's volume, a column 235 pixels high: a vertical slider from 0.0 to 2.0 in
// tenths (1.0 is the recorded level; a double click goes back to it; letting go saves it with
// the section), the caption "Section volume: 1.5" whose double click also resets, and "reset
// all", which brings every section of the movement back to 1.0 and says so at the bottom of the
// window. With layers on the full mix is silent: the column is faded and the slider still.
#include <QWidget>

class QLabel;

namespace quorvel {

class IconButton;
class OpacityFade;
class PracticePresenter;
class ThemeProvider;
class TickSlider;

class SectionVolume final : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnHeight = 235;
    static constexpr int sliderHeight = 160;

    SectionVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    TickSlider* slider() const { return _slider; }
    QLabel* caption() const { return _caption; }
    IconButton* resetAllButton() const { return _resetAll; }
    OpacityFade* fade() const { return _fade; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _update();
    void _reset();
    void _resetAllVolumes();

    PracticePresenter& _practice;
    TickSlider* _slider;
    QLabel* _caption;
    IconButton* _resetAll;
    OpacityFade* _fade;
};

} // namespace quorvel
