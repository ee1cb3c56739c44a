/*
 * Lets the user set, save and reset the current section's volume with a vertical slider, and reset
 * all sections at once. Slider movement goes to the playlist provider as it happens, while the
 * commit signal starts the save. In the other direction, the watch's changed signal runs _update,
 * which copies the provider's volume, layer setting and section state into the widgets. The
 * handlers look up the current section when they run, so none of them holds on to a section that
 * is no longer current.
 */
#include "components/practice/section_volume.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/message_bar.h"
#include "components/opacity_fade.h"
#include "components/practice/practice_text.h"
#include "components/tick_slider.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

SectionVolume::SectionVolume(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _slider(new TickSlider(theme, Qt::Vertical))
    , _caption(practiceLabel(QString(), 13, QFont::Medium, Qt::white))
    , _resetAll(new IconButton(theme, Icons::refresh, QStringLiteral("Reset volume for all sections in the current movement")))
    , _fade(new OpacityFade(this))
{
    setObjectName(QStringLiteral("sectionVolume"));
    // The slider takes 160 of the 235 pixels and the three gaps of 2 take 6, which leaves 69 for
    // the caption, the hint and the reset row. A taller row has to fit into that.
    setFixedHeight(columnHeight);
    _slider->setObjectName(QStringLiteral("sectionVolumeSlider"));
    _slider->setAccessibleName(QStringLiteral("Section volume"));
    _slider->setSpokenValue(TickSlider::SpokenValue::percent);
    // Steps of 0.1 from 0.0 to 2.0 give 21 positions, with 1.0 in the middle.
    _slider->setRealRange(0.0, 2.0, 0.1);
    _slider->setMajorTicks(5, true);
    _slider->setMinorTicks(true, 1);
    // One fixed decimal, as in the caption, so that 1 reads "1.0" in both places.
    _slider->setLabelFormatter([](double value) { return QString::number(value, 'f', 1); });
    _slider->setValueTooltip(true, Qt::LeftEdge);
    _slider->setFixedHeight(sliderHeight);
    _caption->setObjectName(QStringLiteral("sectionVolumeCaption"));
    _caption->setAlignment(Qt::AlignCenter);
    _caption->setToolTip(QStringLiteral("Double-click to reset"));
    // A QLabel has no double-click signal, so the caption and the hint send their events through
    // eventFilter.
    _caption->installEventFilter(this);
    auto* hint = practiceLabel(QStringLiteral("(Double-click to reset)"), 10, QFont::Normal, withAlpha(Qt::white, 0.6));
    hint->setAlignment(Qt::AlignCenter);
    hint->installEventFilter(this);
    _resetAll->setObjectName(QStringLiteral("resetAllSectionVolumes"));
    _resetAll->setIconSize(16);
    auto* resetRow = new QHBoxLayout;
    resetRow->setSpacing(2);
    resetRow->addStretch(1);
    resetRow->addWidget(practiceLabel(QStringLiteral("reset all"), 12, QFont::Normal, withAlpha(Qt::white, 0.8)));
    resetRow->addWidget(_resetAll);
    resetRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(_slider, 0, Qt::AlignHCenter);
    layout->addWidget(_caption);
    layout->addWidget(hint);
    layout->addLayout(resetRow);

    // Runs for each new value and does not start a save; that is left to the commit handler below.
    // With no current section or with layers on, the value is dropped.
    connect(_slider, &TickSlider::realValueChanged, this, [this](double value) {
        PlaylistProvider& playlist = _practice.playlist();
        if (const Section* section = playlist.playlist().currentSection(); section && !playlist.mixer().layersEnabled())
            playlist.setSectionVolume(section->key, value);
    });
    // Has the same two conditions as the handler above, so a commit with layers on starts no save.
    connect(_slider, &TickSlider::valueCommitted, this, [this] {
        PlaylistProvider& playlist = _practice.playlist();
        if (const Section* section = playlist.playlist().currentSection(); section && !playlist.mixer().layersEnabled())
            startDetached(playlist.saveSectionPrefs(section->key), QStringLiteral("saving the section volume"));
    });
    connect(_slider, &TickSlider::doubleClicked, this, &SectionVolume::_reset);
    connect(_resetAll, &QAbstractButton::clicked, this, &SectionVolume::_resetAllVolumes);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &SectionVolume::_update);
    _update();
}

// Brings the whole column in line with the provider. Without a section it shows 1.0, the same
// level a reset gives. With layers on the slider is disabled and the column fades to 0.3.
void SectionVolume::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    const double volume = section ? section->sectionVolume : 1.0;
    const bool layers = playlist.mixer().layersEnabled();
    const SectionState state = playlist.playlist().currentSectionState();
    _slider->setEnabled(!layers);
    _slider->showRealValue(volume);
    _slider->setActiveColor(sectionStateColor(state));
    _slider->setInactiveColor(sectionStateInactiveColor(state));
    _resetAll->setIconColor(sectionStateColor(state));
    setLabelText(_caption, QStringLiteral("Section volume: ") + QString::number(volume, 'f', 1));
    _fade->setTarget(layers ? 0.3 : 1.0);
}

// Shared by the slider's double click and the event filter. The layers test is needed here because
// the caption and the hint stay enabled when _update disables the slider.
void SectionVolume::_reset()
{
    PlaylistProvider& playlist = _practice.playlist();
    if (playlist.mixer().layersEnabled())
        return;
    if (const Section* section = playlist.playlist().currentSection())
        playlist.resetSectionVolume(section->key);
}

// Unlike _reset, this needs no current section and does not test for layers.
void SectionVolume::_resetAllVolumes()
{
    startDetached(_practice.playlist().resetAllSectionVolumes(), QStringLiteral("resetting the section volumes"));
    // The message is shown even when nothing needed a reset: the person asked, the answer is
    // that all are at 1.0.
    if (MessageBar* bar = MessageBar::of(this)) {
        bar->showMessage({ .text = QStringLiteral("All section volumes have been reset"),
                           .width = 280,
                           .duration = std::chrono::milliseconds(2000),
                           .actionLabel = QStringLiteral("OK"),
                           .action = [] { },
                           .actionColor = greenColor.lighter(150) });
    }
}

bool SectionVolume::eventFilter(QObject* watched, QEvent* event)
{
    // Only the caption and the hint have this filter installed, and a double click on either one
    // resets. Returning true ends the event here, so the label does not handle it as well; other
    // events go on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick && watched != _slider) {
        _reset();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel
