/*
 * Connects an AutoSwitch to the playlist's layers setting and keeps its label, opacity and cursor
 * in step with the current section. Reading and switching go through the two callbacks given to
 * the AutoSwitch, while _update handles the appearance on PlaybackWatch changes. Both sides ask
 * layersAvailable first, so the mixer's setting counts only for a section that has layers.
 */
#include "components/practice/layer_toggle_switch.h"

#include "actions/practice/practice_presenter.h"
#include "components/practice/auto_switch.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"

#include <QHBoxLayout>

namespace quorvel {

namespace {

// False without a current section, without a layer list, or with an empty one. The order matters:
// each test guards the dereference after it.
bool layersAvailable(const Playlist& list)
{
    const Section* section = list.currentSection();
    return section && section->layers && !section->layers->isEmpty();
}

} // namespace

LayerToggleSwitch::LayerToggleSwitch(const ThemeProvider& theme, PracticePresenter& practice, QWidget* parent)
    : QWidget(parent)
    , _practice(practice)
{
    setObjectName(QStringLiteral("layerToggleSwitch"));
    // The callbacks below capture the provider this reference names, not the local itself, so the
    // provider must outlive the switch.
    PlaylistProvider& playlist = practice.playlist();
    _toggle = new AutoSwitch(
        theme, practice.watch(), QStringLiteral("Layers disabled"),
        [&playlist] { return layersAvailable(playlist.playlist()) && playlist.mixer().layersEnabled(); },
        [&playlist](bool value) {
            // Availability is tested again at the moment of switching; for a section without
            // layers the request is dropped.
            if (layersAvailable(playlist.playlist()))
                startDetached(playlist.setLayersEnabled(value), QStringLiteral("switching layers"));
        },
        { .scale = 0.5 });
    _toggle->setObjectName(QStringLiteral("layersSwitch"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_toggle, 0, Qt::AlignRight);
    connect(&practice.watch(), &PlaybackWatch::changed, this, &LayerToggleSwitch::_update);
    _update();
}

// The toggle holds the product worked out in _update, so its opacity is that of the whole control.
double LayerToggleSwitch::opacity() const
{
    return _toggle->opacity();
}

void LayerToggleSwitch::_update()
{
    const PlaylistProvider& playlist = _practice.playlist();
    const Section* section = playlist.playlist().currentSection();
    const bool available = layersAvailable(playlist.playlist());
    const QString label = !available ? QStringLiteral("Layers are not available")
        : playlist.mixer().layersEnabled() ? QStringLiteral("Layers enabled")
                                           : QStringLiteral("Layers disabled");
    // The label is touched only when it differs; updateGeometry then tells the layout that the new
    // text may need another width.
    if (_toggle->text() != label) {
        _toggle->setText(label);
        _toggle->setAccessibleName(label);
        _toggle->updateGeometry();
    }
    // Without a layer list the switch and its label are faded; without layers to switch, the
    // whole control is.
    const double switchOpacity = section && section->layers ? 1.0 : 0.4;
    // Gives 1.0 with layers, 1.0 * 0.3 = 0.3 with an empty list, and 0.4 * 0.3 = 0.12 with no list
    // or no section.
    _toggle->setOpacity(switchOpacity * (available ? 1.0 : 0.3));
    _toggle->setCursor(available ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

} // namespace quorvel
