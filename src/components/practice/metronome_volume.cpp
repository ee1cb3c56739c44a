/*
 * Lays out the metronome's mute button, volume slider and bell button in one row and keeps them in
 * step with the playlist provider. User input goes to the provider and changes nothing here
 * directly; the playback watch's change signal then leads to _update, which reads the metronome
 * afresh and sets pictures, tooltips and colours from it. A new control should follow the same
 * path, or it will miss changes made elsewhere.
 */
#include "components/practice/metronome_volume.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/practice/picture_button.h"
#include "components/tick_slider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QHBoxLayout>

namespace quorvel {

MetronomeVolume::MetronomeVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _mute(new PictureButton(24, this))
    , _slider(new TickSlider(theme, Qt::Horizontal, this))
    , _bell(new IconButton(theme, Icons::bellRinging, QString(), this))
{
    setObjectName(QStringLiteral("metronomeVolume"));
    setFixedWidth(rowWidth);
    _mute->setObjectName(QStringLiteral("metronomeMuteButton"));
    _bell->setObjectName(QStringLiteral("metronomeBellButton"));
    _slider->setObjectName(QStringLiteral("metronomeVolumeSlider"));
    _slider->setAccessibleName(QStringLiteral("Metronome volume"));
    _slider->setSpokenValue(TickSlider::SpokenValue::percent);
    _slider->setRealRange(0.0, 1.0, 0.1);
    _slider->setMajorTicks(5, true);
    _slider->setMinorTicks(true);
    _slider->setFixedWidth(sliderWidth);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_mute, 0, Qt::AlignTop);
    layout->addWidget(_slider);
    layout->addWidget(_bell, 0, Qt::AlignTop);

    connect(_mute, &QAbstractButton::clicked, this, [this] { _practice.playlist().toggleMetronomeMuted(); });
    connect(_bell, &QAbstractButton::clicked, this, [this] { _practice.playlist().toggleBell(); });
    // Rounded to tenths so that floating point residue from the slider isn't stored:
    // 0.30000000000000004 becomes 3 after scaling and rounding, and then 0.3.
    connect(_slider, &TickSlider::realValueChanged, this,
            [this](double value) { _practice.playlist().setMetronomeVolume(std::round(value * 10.0) / 10.0); });
    connect(_slider, &TickSlider::doubleClicked, this, [this] { _practice.playlist().resetMetronomeVolume(); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &MetronomeVolume::_update);
    // Sets the pictures, icon and tooltips for the first time; the constructor above leaves them
    // blank or at a placeholder.
    _update();
}

void MetronomeVolume::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Metronome& metronome = playlist.metronome();
    const SectionState state = playlist.playlist().currentSectionState();
    const bool muted = metronome.isMuted();
    // Shared by the mute and bell buttons, so the bell turns faint with the metronome's mute and
    // not with its own on or off state, which the icon shows.
    const QColor tint = muted ? withAlpha(Qt::white, 0.2) : sectionStateColor(state);
    _mute->setPicture(QString::fromLatin1(muted ? mutedPicture : activePicture));
    _mute->setTint(tint);
    // The picture shows the present state while the tooltip names what a click will do, so the two
    // read as opposites. The bell below works the same way.
    _mute->setToolTipText(muted ? QStringLiteral("Enable metronome sound") : QStringLiteral("Mute metronome"));
    // The volume is shown even while muted; muting changes the slider's colours and leaves its
    // position alone.
    _slider->showRealValue(metronome.volume());
    _slider->setActiveColor(muted ? withAlpha(Qt::white, 0.2) : sectionStateColor(state));
    _slider->setInactiveColor(muted ? withAlpha(Qt::white, 0.1) : sectionStateInactiveColor(state));
    const bool bell = metronome.isBellEnabled();
    _bell->setIcon(bell ? Icons::bellRinging : Icons::bellOff);
    _bell->setIconColor(tint);
    _bell->setToolTipText(bell ? QStringLiteral("Disable downbeat bell") : QStringLiteral("Enable downbeat bell"));
}

} // namespace quorvel
