#pragma once
// The labelled switch of the practice screen: the label before the switch, both right-aligned,
// the active track in the section colour. Large: a 16-pixel label and the switch at 0.7 of its
// size; small: a 12-pixel label and the switch at the given scale. The switch passes every
// change on and then shows what the holder says, so an operation that does nothing (a setting
// not in effect) leaves it where it was.
#include "components/toggle_switch.h"

#include <functional>

namespace quorvel {

class PlaybackWatch;

class AutoSwitch final : public ToggleSwitch {
    Q_OBJECT
public:
    struct Options {
        bool large = false;
        double opacity = 1.0;
        double scale = 1.0;
        int spacing = 10;
    };

    AutoSwitch(const ThemeProvider& theme, PlaybackWatch& watch, const QString& label, std::function<bool()> value,
               std::function<void(bool)> onChange, Options options, QWidget* parent = nullptr);

    // Shows the holder's value and colour again.
    void sync();

private:
    PlaybackWatch& _watch;
    std::function<bool()> _value;
    std::function<void(bool)> _onChange;
};

} // namespace quorvel
