/*
 * Arranges the modes and tempos at the left and the player at the right in a layout, and floats
 * the section volume over the middle by hand. _update decides what is visible from the current
 * section, the tempo ranges, the navigation index and the app state; it runs once at construction
 * and again on each change of the playback watch or the navigation. Resizing goes through
 * _placeVolume, as the volume column belongs to no layout.
 */
#include "components/practice/modes_and_player_control.h"

#include "actions/practice/practice_presenter.h"
#include "components/icon_button.h"
#include "components/opacity_fade.h"
#include "components/practice/current_section_tempos.h"
#include "components/practice/mode_switches.h"
#include "components/practice/player_control.h"
#include "components/practice/practice_text.h"
#include "components/practice/section_volume.h"
#include "components/wrapping_label.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvel {

namespace {

// Each half keeps this much room free beside the section volume in the middle.
constexpr int volumeClearance = 64;

} // namespace

// The session action must have both an icon and a tooltip, since both are dereferenced unchecked.
// Members are initialised in the order they are declared, so _player has to stay declared before
// _playerFade, which takes it as its target.
ModesAndPlayerControl::ModesAndPlayerControl(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
    , _onePedal(new OnePedalMode(theme, practice.watch()))
    , _allSections(new AllSectionsTempoSwitch(theme, practice.watch()))
    , _session(new IconButton(theme, *shortcutAction(PracticeIntent::OpenSessionDialogIntent).icon,
                              *shortcutAction(PracticeIntent::OpenSessionDialogIntent).tooltip))
    , _tempos(new CurrentSectionTempos(practice))
    , _layerTempos(new WrappingLabel)
    , _player(new PlayerControl(theme, practice))
    , _playerFade(new OpacityFade(_player, 200))
    , _volume(new SectionVolume(theme, practice, this))
{
    setObjectName(QStringLiteral("modesAndPlayerControl"));
    _session->setObjectName(QStringLiteral("sessionButton"));
    _session->setAccessibleName(QStringLiteral("Save/Load session"));
    _layerTempos->setObjectName(QStringLiteral("layerTempos"));
    stylePracticeLabel(_layerTempos, 13, QFont::Normal, withAlpha(Qt::white, 0.7));
    _layerTempos->setAlignment(Qt::AlignCenter);

    auto* modes = new QHBoxLayout;
    modes->setContentsMargins(0, 0, 0, 0);
    modes->setSpacing(16);
    modes->addWidget(_onePedal);
    modes->addWidget(_allSections);
    modes->addWidget(_session);
    modes->addStretch(1);

    auto* left = new QVBoxLayout;
    // The clearance of 64 on each half plus the 32 between them leaves 64 + 32 + 64 = 160 pixels
    // free for the section volume.
    left->setContentsMargins(0, 0, volumeClearance, 0);
    left->setSpacing(12);
    left->addLayout(modes);
    left->addWidget(_tempos);
    left->addWidget(_layerTempos);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(volumeClearance, 0, 0, 0);
    right->addWidget(_player);
    right->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(32);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    // The layout doesn't know of the volume column, so its height is reserved here; the 16 matches
    // the margins of 8 above and below.
    setMinimumHeight(SectionVolume::columnHeight + 16);

    connect(_session, &QAbstractButton::clicked, this, [this] { _practice.trigger(PracticeIntent::OpenSessionDialogIntent); });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &ModesAndPlayerControl::_update);
    // Needed besides the watch because the visibility of the all-sections switch depends on the
    // screen being shown.
    connect(&practice.navigation(), &NavigationProvider::changed, this, &ModesAndPlayerControl::_update);
    // The volume became a child of this widget first, and the layouts added the others above it;
    // raising it puts it back on top.
    _volume->raise();
    _update();
}

QList<QWidget*> ModesAndPlayerControl::readingOrder() const
{
    // The layer tempos are left out of this list, so code that goes by it won't come across them.
    return { _onePedal, _allSections, _session, _tempos, _volume, _player };
}

void ModesAndPlayerControl::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    // Both conditions must hold: the practice screen is the current one and the tempo ranges are
    // all equal.
    _allSections->setVisible(_practice.navigation().currentIndex() == NavigationProvider::practice
                             && playlist.tempo().areAllTempoRangesEqual());
    _tempos->setVisible(section != nullptr);
    // No section and a section without layers both end as an empty list, so one check below covers
    // the two.
    const QList<int> layers = section ? section->tempoRangeLayers.value_or(QList<int>()) : QList<int>();
    _layerTempos->setVisible(!layers.isEmpty());
    // Layers of 60 and 80 read "Layers available, tempos: 60, 80". With no layers the old text
    // stays in the label, which is hidden by then.
    if (!layers.isEmpty()) {
        QStringList numbers;
        for (int tempo : layers)
            numbers << QString::number(tempo);
        setLabelText(_layerTempos, QStringLiteral("Layers available, tempos: ") + numbers.join(QStringLiteral(", ")));
    }
    _volume->setVisible(section != nullptr);
    // Fading changes the look alone; nothing here disables the player while loading.
    _playerFade->setTarget(playlist.appState() == AppState::loading ? 0.5 : 1.0);
}

void ModesAndPlayerControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _placeVolume();
}

void ModesAndPlayerControl::_placeVolume()
{
    // The column is at least 2 * 64 = 128 pixels wide and grows with a larger size hint. In a row
    // 1000 pixels wide, a column of 128 starts at (1000 - 128) / 2 = 436.
    const QSize size(std::max(_volume->sizeHint().width(), 2 * volumeClearance), SectionVolume::columnHeight);
    _volume->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

} // namespace quorvel
