/*
 * Puts the playlist's global volume on a vertical slider and hands the user's moves to the
 * playlist provider. The widget keeps no volume of its own: a move goes to setGlobalVolume, and
 * each change reported by the playback watch makes _update read the value back from the settings,
 * along with the two colours for the current section's state.
 */
#include "components/practice/main_volume.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/practice_text.h"
#include "components/tick_slider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"

#include <QVBoxLayout>

namespace quorvel {

MainVolume::MainVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _slider(new TickSlider(theme, Qt::Vertical, this))
{
    setObjectName(QStringLiteral("mainVolume"));
    _slider->setObjectName(QStringLiteral("mainVolumeSlider"));
    _slider->setAccessibleName(QStringLiteral("Main volume"));
    _slider->setSpokenValue(TickSlider::SpokenValue::percent);
    _slider->setRealRange(0.0, 1.0, 0.05);
    _slider->setMajorTicks(10, false);
    _slider->setMinorTicks(true, 1);
    _slider->setValueTooltip(true, Qt::LeftEdge);
    _slider->setFixedHeight(sliderHeight);
    auto* caption = practiceLabel(QStringLiteral("Main volume"), 12, QFont::Normal, withAlpha(Qt::white, 0.8));
    caption->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(_slider, 0, Qt::AlignHCenter);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    // With this as the context object, Qt drops the connection when the widget goes, so the lambda
    // can't reach _practice through a deleted widget.
    connect(_slider, &TickSlider::realValueChanged, this, [this](double value) { _practice.playlist().setGlobalVolume(value); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &MainVolume::_update);
    // The watch reports later changes; the value and colours that hold now have to be fetched once
    // here.
    _update();
}

void MainVolume::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const SectionState state = playlist.playlist().currentSectionState();
    _slider->showRealValue(playlist.settings().globalVolume());
    _slider->setActiveColor(sectionStateColor(state));
    _slider->setInactiveColor(sectionStateInactiveColor(state));
}

} // namespace quorvel
