/*
 * Builds the mixer area and keeps it in step with the playlist provider. The constructor lays out
 * the fixed parts once; _update then runs on each change signal of the practice watch and derives
 * loading progress, the look of the reset button and the level strips from the provider's state.
 * The strips are the only widgets made and deleted later, when the names of the layers change.
 */
#include "components/practice/global_mixer.h"

#include "actions/practice/practice_presenter.h"
#include "components/accessibility.h"
#include "components/icon_button.h"
#include "components/loading_files.h"
#include "components/opacity_fade.h"
#include "components/practice/layer_channel_level.h"
#include "components/practice/layer_toggle_switch.h"
#include "components/practice/main_volume.h"
#include "components/practice/practice_text.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/app_colors.h"
#include "theme/constants.h"
#include "theme/fonts.h"
#include "theme/kit_colors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel {

// Members are initialised in the order the header declares them, not the order written here.
// _stripsRow has to stay declared before _stripsLayout and _stripsFade, which are both built on
// it.
GlobalMixer::GlobalMixer(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _theme(theme)
    , _practice(practice)
    , _loading(new LoadingFiles(theme))
    , _mainVolume(new MainVolume(theme, practice))
    , _reset(new IconButton(theme, Icons::refresh, QStringLiteral("Reset mixer")))
    , _switch(new LayerToggleSwitch(theme, practice))
    , _stripsRow(new QWidget)
    , _stripsLayout(new QHBoxLayout(_stripsRow))
    , _stripsFade(new OpacityFade(_stripsRow))
{
    setObjectName(QStringLiteral("globalMixer"));
    _reset->setObjectName(QStringLiteral("resetMixerButton"));
    _reset->setIconSize(20);
    _stripsRow->setObjectName(QStringLiteral("layerStrips"));
    _stripsLayout->setContentsMargins(0, 0, 0, 0);
    _stripsLayout->setSpacing(16);
    // This stretch stays the last item of the row; _update relies on it when it inserts strips at
    // count() - 1.
    _stripsLayout->addStretch(1);

    auto* title = practiceLabel(QStringLiteral("M I X E R (experimental)"), 14, QFont::Medium, withAlpha(Qt::white, 0.85), 1);
    markAsHeading(title, QStringLiteral("Mixer (experimental)"));
    title->setObjectName(QStringLiteral("mixerTitle"));

    auto* strip = new QWidget;
    // The height is fixed on the holder, not on the loading display, so the rows below do not jump
    // when the display is shown or hidden.
    strip->setFixedHeight(loadingStripHeight);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    _loading->setMaximumWidth(300);
    stripLayout->addWidget(_loading, 1, Qt::AlignVCenter);
    stripLayout->addStretch(0);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(_reset);
    controls->addStretch(1);
    controls->addWidget(_switch);
    auto* panel = new QWidget;
    panel->setMaximumHeight(220);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(4);
    panelLayout->addLayout(controls);
    panelLayout->addWidget(_stripsRow);
    panelLayout->addStretch(1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_mainVolume, 0, Qt::AlignTop);
    row->addSpacing(64);
    row->addWidget(panel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(strip);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(_reset, &QAbstractButton::clicked, this, [this] {
        PlaylistProvider& playlist = _practice.playlist();
        // The button is only faded while layers are off and can still be clicked, so the press is
        // checked here.
        if (playlist.mixer().layersEnabled())
            startDetached(playlist.resetMixer(), QStringLiteral("resetting the mixer"));
    });
    connect(&practice.watch(), &PlaybackWatch::changed, this, &GlobalMixer::_update);
    _update();
}

// Gives the value the fade is heading for, as set at the end of _update, so it can be ahead of
// what a running fade shows.
double GlobalMixer::stripsOpacity() const
{
    return _stripsFade->target();
}

void GlobalMixer::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const StemMixer& mixer = playlist.mixer();
    const Playlist& list = playlist.playlist();
    const SectionState state = list.currentSectionState();

    // The stems' progress, while they load: pools so far of the layered sections.
    int layered = 0;
    // The total for the progress is the number of sections with layers, not of all sections: with
    // five sections, three of them layered, and one pool so far, the display is given 1 of 3.
    for (const Section& section : list.sections())
        layered += section.layers.has_value() ? 1 : 0;
    const int pools = int(mixer.globalLayerPlayerPool().pools.size());
    // Loading alone does not show the display; it waits for the first pool, so a load that makes
    // no pools leaves it hidden.
    const bool loading = playlist.appState() == AppState::loading && pools > 0;
    _loading->setVisible(loading);
    if (loading)
        _loading->setProgress(playlist.sources().isLoadingFiles(), pools, layered);

    const bool enabled = mixer.layersEnabled();
    _reset->setOpacity(enabled ? 1.0 : 0.3);
    _reset->setIconColor(sectionStateColor(state));
    // With layers off the hover face is transparent, which together with the arrow cursor makes
    // the button look inert.
    _reset->setHoverFaceColor(enabled ? withAlpha(sectionStateColor(state), 0.2) : KitColors::transparent);
    _reset->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);

    const bool scoreHasLayers = list.currentScore() && !list.currentScore()->layers.isEmpty();
    _stripsRow->setVisible(scoreHasLayers);
    // An empty pool falls back to the default groups, so the row has strips before any layers have
    // been loaded.
    const QList<Layer> layers = mixer.globalLayerPlayerPool().layers.isEmpty() ? defaultMixer() : mixer.globalLayerPlayerPool().layers;
    QStringList names;
    for (const Layer& layer : layers)
        names << layer.layerName;
    QStringList shown;
    for (const LayerChannelLevel* strip : std::as_const(_strips))
        shown << strip->layerName();
    // Names are compared in order, so a renamed, added, removed or moved layer rebuilds all
    // strips. A change of anything else in a layer goes to the existing strips, which keeps the
    // widgets alive while the user works with them.
    if (names != shown) {
        // Qt takes a deleted widget out of its layout by itself, so only the list is left to
        // clear. After that the stretch is alone, count() is 1 and the first new strip goes in at
        // index 0.
        qDeleteAll(_strips);
        _strips.clear();
        for (const Layer& layer : layers) {
            auto* strip = new LayerChannelLevel(_theme, _practice, layer);
            _stripsLayout->insertWidget(_stripsLayout->count() - 1, strip);
            _strips << strip;
        }
    } else {
        // Equal name lists mean equal lengths, so the index is valid in both lists.
        for (qsizetype i = 0; i < layers.size(); ++i)
            _strips[i]->setLayer(layers[i]);
    }
    const Section* section = list.currentSection();
    // Full opacity needs layers switched on, a current section and layers in that section; if one
    // is absent the strips stay visible but faded.
    _stripsFade->setTarget(enabled && section && section->layers ? 1.0 : 0.3);
}

} // namespace quorvel
