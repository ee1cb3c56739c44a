#pragma once
// The mixer: "M I X E R (experimental)", a strip that shows the stems' loading progress while
// they load, the main volume, and a panel with "Reset mixer", the layers switch and one level
// strip per instrument group of the score (the four orchestral groups before a session brings
// its own). The strips are faded unless layers are on for a section that has them.
#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace quorvel {

class IconButton;
class LayerChannelLevel;
class LayerToggleSwitch;
class LoadingFiles;
class MainVolume;
class OpacityFade;
class PracticePresenter;
class ThemeProvider;

class GlobalMixer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int loadingStripHeight = 40;

    GlobalMixer(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent = nullptr);

    LoadingFiles* loadingStrip() const { return _loading; }
    MainVolume* mainVolume() const { return _mainVolume; }
    IconButton* resetButton() const { return _reset; }
    LayerToggleSwitch* layerSwitch() const { return _switch; }
    QList<LayerChannelLevel*> strips() const { return _strips; }
    // The opacity the strips are drawn at.
    double stripsOpacity() const;

private:
    void _update();

    const ThemeProvider& _theme;
    PracticePresenter& _practice;
    LoadingFiles* _loading;
    MainVolume* _mainVolume;
    IconButton* _reset;
    LayerToggleSwitch* _switch;
    QWidget* _stripsRow;
    QHBoxLayout* _stripsLayout;
    QList<LayerChannelLevel*> _strips;
    OpacityFade* _stripsFade;
};

} // namespace quorvel
