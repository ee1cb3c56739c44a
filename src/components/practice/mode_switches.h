#pragma once
// The three mode switches of the practice screen, each with its tooltip: performance mode (the
// large switch of the player header), one-pedal mode and "Change tempo for all sections" (the
// small switches of the modes row). Performance mode is not kept anywhere: it starts off and a
// loaded session sets it.
#include "components/practice/tooltip_toggle.h"

namespace quorvel {

class AutoSwitch;
class PlaybackWatch;
class ThemeProvider;

class PerformanceMode final : public TooltipToggle {
    Q_OBJECT
public:
    PerformanceMode(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent = nullptr);
    AutoSwitch* toggle() const;
};

class OnePedalMode final : public TooltipToggle {
    Q_OBJECT
public:
    OnePedalMode(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent = nullptr);
    AutoSwitch* toggle() const;
};

class AllSectionsTempoSwitch final : public TooltipToggle {
    Q_OBJECT
public:
    AllSectionsTempoSwitch(const ThemeProvider& theme, PlaybackWatch& watch, QWidget* parent = nullptr);
    AutoSwitch* toggle() const;
};

} // namespace quorvel
