#pragma once
// One mixer strip, 180 pixels high: the level of an instrument group (0.0 to 1.0 in steps of
// 0.05) on a vertical slider, and the group's name under it. Moving it sets the level (heard at
// once) while layers are on; letting go saves the levels with the current section.
#include "models/score_user_prefs.h"

#include <QWidget>

class QLabel;

namespace quorvel {

class PracticePresenter;
class ThemeProvider;
class TickSlider;

class LayerChannelLevel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 180;
    static constexpr int sliderHeight = 160;

    LayerChannelLevel(const ThemeProvider& theme, PracticePresenter& practice, const Layer& layer, QWidget* parent = nullptr);

    // Shows the layer's level (as the holder reports it).
    void setLayer(const Layer& layer);
    const QString& layerName() const { return _layer.layerName; }
    TickSlider* slider() const { return _slider; }
    QLabel* nameLabel() const { return _name; }

private:
    void _update();

    PracticePresenter& _practice;
    Layer _layer;
    TickSlider* _slider;
    QLabel* _name;
};

} // namespace quorvel
