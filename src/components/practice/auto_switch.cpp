/*
 * Keeps a switch in step with a value held elsewhere. A click runs the callback first and sync
 * after it, so the value read back already includes what the callback did; a change reported by
 * the watch runs the same sync.
 */
#include "components/practice/auto_switch.h"

#include "actions/practice/playback_watch.h"
#include "providers/playlist/playlist_provider.h"
#include "theme/constants.h"
#include "theme/fonts.h"

namespace quorvel {

AutoSwitch::AutoSwitch(const ThemeProvider& theme, PlaybackWatch& watch, const QString& label,
                       std::function<bool()> value, std::function<void(bool)> onChange, Options options, QWidget* parent)
    : ToggleSwitch(theme, label, parent)
    , _watch(watch)
    , _value(std::move(value))
    , _onChange(std::move(onChange))
{
    setAccessibleName(label);
    setFont(textFont(options.large ? 16 : 12, options.large ? QFont::Medium : QFont::Normal));
    setScale(options.large ? 0.7 : options.scale);
    setOpacity(options.opacity);
    setLabelFirst(true, options.spacing);
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) {
        if (_onChange)
            _onChange(checked);
        sync();
    });
    connect(&watch, &PlaybackWatch::changed, this, &AutoSwitch::sync);
    sync();
    finishAnimation();
}

void AutoSwitch::sync()
{
    // Without a function to read the value, the switch shows off.
    const bool value = _value ? _value() : false;
    // setChecked does not emit clicked, so showing the holder's value never calls _onChange again.
    if (isChecked() != value)
        setChecked(value);
    setActiveColor(sectionStateColor(_watch.playlist().playlist().currentSectionState()));
}

} // namespace quorvel
