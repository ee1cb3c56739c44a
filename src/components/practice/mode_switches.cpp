/*
 * Builds the three mode switches and wraps each in a TooltipToggle with its explanation. A helper
 * per mode makes an AutoSwitch from the playback watch, a function that reads the mode from the
 * playlist provider and one that writes it back, so the mode lives in the provider and not in the
 * widget. The classes add little more than the tooltip text and a typed toggle() accessor.
 */
#include "components/practice/mode_switches.h"

#include "actions/practice/playback_watch.h"
#include "components/practice/auto_switch.h"
#include "platform/detached_task.h"
#include "providers/playlist/playlist_provider.h"

namespace quorvel {

namespace {

// A free function, because the switch must exist before the TooltipToggle base is constructed,
// when no member of the derived class can be used yet. It is made without a parent and handed
// straight to that base.
AutoSwitch* performanceSwitch(const ThemeProvider& theme, PlaybackWatch& watch)
{
    PlaylistProvider& playlist = watch.playlist();
    // Capturing the local reference by reference binds to the provider itself, so the lambdas stay
    // valid after this function returns, for as long as the provider lives.
    auto* toggle = new AutoSwitch(
        theme, watch, QStringLiteral("Performance mode"), [&playlist] { return playlist.playlist().performanceMode(); },
        [&playlist](bool value) { playlist.setPerformanceMode(value); }, { .large = true, .spacing = 16 });
    toggle->setObjectName(QStringLiteral("performanceModeSwitch"));
    return toggle;
}

// Unlike performance mode, which is read from the playlist, this one is read from the settings.
AutoSwitch* onePedalSwitch(const ThemeProvider& theme, PlaybackWatch& watch)
{
    PlaylistProvider& playlist = watch.playlist();
    auto* toggle = new AutoSwitch(
        theme, watch, QStringLiteral("One pedal mode"), [&playlist] { return playlist.settings().onePedalMode(); },
        [&playlist](bool value) { playlist.setOnePedalMode(value); }, { .scale = 0.5 });
    toggle->setObjectName(QStringLiteral("onePedalModeSwitch"));
    return toggle;
}

// The value is read from the provider's tempo part but set on the provider itself.
AutoSwitch* allSectionsSwitch(const ThemeProvider& theme, PlaybackWatch& watch)
{
    PlaylistProvider& playlist = watch.playlist();
    auto* toggle = new AutoSwitch(
        theme, watch, QStringLiteral("Change tempo for all sections"), [&playlist] { return playlist.tempo().allSectionsTempo(); },
        [&playlist](bool value) { playlist.setChangeTempoForAllSections(value); }, { .scale = 0.5 });
    toggle->setObjectName(QStringLiteral("allSectionsTempoSwitch"));
    return toggle;
}

} // namespace

PerformanceMode::PerformanceMode(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent)
    : TooltipToggle(performanceSwitch(theme, watch),
                    QStringLiteral("When enabled, skipped and looped section settings will be disregarded\n"
                                   "and the playlist will play through from the beginning to the end.\n"
                                   "Auto-continue settings will be respected.\n"
                                   "This mode is useful for live performances or run throughs.\n"
                                   "Keyboard shortcut [P]"),
                    parent)
{
}

// The cast is unchecked and relies on the constructor having passed an AutoSwitch as the control.
// Whoever changes that argument has to change this too; the same goes for the two other toggle()
// methods.
AutoSwitch* PerformanceMode::toggle() const
{
    return static_cast<AutoSwitch*>(control());
}

OnePedalMode::OnePedalMode(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent)
    : TooltipToggle(onePedalSwitch(theme, watch), QStringLiteral("One pedal mode \n(both pedals will start a section)"), parent)
{
}

AutoSwitch* OnePedalMode::toggle() const
{
    return static_cast<AutoSwitch*>(control());
}

AllSectionsTempoSwitch::AllSectionsTempoSwitch(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent)
    : TooltipToggle(allSectionsSwitch(theme, watch),
                    QStringLiteral("If enabled, a tempo change will affect all sections in the current movement\n"
                                   "Only available in movements with identical tempo set for all section"),
                    parent)
{
}

AutoSwitch* AllSectionsTempoSwitch::toggle() const
{
    return static_cast<AutoSwitch*>(control());
}

} // namespace quorvel
