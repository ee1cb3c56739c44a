#pragma once
// The metronome's sound controls, a row 360 pixels wide: the mute button (the metronome picture,
// crossed out while muted), the volume slider (0.0 to 1.0 in tenths; a double click goes back
// to 0.5) and the downbeat bell button. Tinted in the section colour while the sound is on and
// in faint white while it is muted.
#include <QWidget>

namespace quorvel {

class IconButton;
class PictureButton;
class PracticePresenter;
class ThemeProvider;
class TickSlider;

class MetronomeVolume final : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowWidth = 360;
    static constexpr int sliderWidth = 250;
    static constexpr auto activePicture = ":/assets/images/metronome_active.svg";
    static constexpr auto mutedPicture = ":/assets/images/metronome_muted.svg";

    MetronomeVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    PictureButton* muteButton() const { return _mute; }
    TickSlider* slider() const { return _slider; }
    IconButton* bellButton() const { return _bell; }

private:
    void _update();

    PracticePresenter& _practice;
    PictureButton* _mute;
    TickSlider* _slider;
    IconButton* _bell;
};

} // namespace quorvel
