/*
 * Carries one layer's volume both ways between a slider and the playlist. Outward, a slider move
 * goes to setLayerVolume and a finished change to saveMixerLevels. Inward, setLayer replaces the
 * private copy of the layer, and _update shows that copy's volume. Slider moves leave the copy as
 * it was, so a new level has to come back through setLayer, or the next PlaybackWatch change shows
 * the earlier one again.
 */
#include "components/practice/layer_channel_level.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/practice_text.h"
#include "components/tick_slider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

LayerChannelLevel::LayerChannelLevel(const ThemeProvider& theme, PracticePresenter& practice, const Layer& layer, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _layer(layer)
    , _slider(new TickSlider(theme, Qt::Vertical))
    , _name(practiceLabel(layer.fullName(), 11, QFont::Medium, withAlpha(Qt::white, 0.85)))
{
    setObjectName(QStringLiteral("layerChannelLevel"));
    setFixedHeight(stripHeight);
    _slider->setObjectName(QStringLiteral("layerLevel_") + layer.layerName);
    _slider->setAccessibleName(layer.fullName() + QStringLiteral(" level"));
    _slider->setSpokenValue(TickSlider::SpokenValue::percent);
    _slider->setRealRange(0.0, 1.0, 0.05);
    _slider->setMajorTicks(10, false);
    _slider->setMinorTicks(true, 1);
    // The slider's 160 pixels and the 2 of spacing below leave 18 of the strip's 180 for the name.
    _slider->setFixedHeight(sliderHeight);
    _name->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(_slider, 0, Qt::AlignHCenter);
    layout->addWidget(_name, 0, Qt::AlignHCenter);
    // The name is read from _layer when the signal comes, so after setLayer the moves go to the
    // new layer.
    connect(_slider, &TickSlider::realValueChanged, this, [this](double value) {
        PlaylistProvider& playlist = _practice.playlist();
        if (playlist.mixer().layersEnabled())
            playlist.setLayerVolume(_layer.layerName, value);
    });
    // Letting go (or a key step) completes a change: the levels are saved with the section.
    connect(_slider, &TickSlider::valueCommitted, this, [this] {
        if (_practice.playlist().mixer().layersEnabled())
            _practice.playlist().saveMixerLevels();
        else
            _slider->showRealValue(_layer.volume); // nothing moved: back to the level in force
    });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &LayerChannelLevel::_update);
    _update();
}

// The copy is replaced before _update runs, because _update takes the volume from it.
void LayerChannelLevel::setLayer(const Layer& layer)
{
    _layer = layer;
    setLabelText(_name, layer.fullName());
    _update();
}

// Also called once by the constructor, since no change signal has arrived by then to set the level
// and colours.
void LayerChannelLevel::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const bool enabled = playlist.mixer().layersEnabled();
    const SectionState state = playlist.playlist().currentSectionState();
    _slider->showRealValue(_layer.volume);
    _slider->setValueTooltip(enabled, Qt::LeftEdge);
    _slider->setActiveColor(sectionStateColor(state));
    _slider->setInactiveColor(sectionStateInactiveColor(state));
}

} // namespace quorvel
