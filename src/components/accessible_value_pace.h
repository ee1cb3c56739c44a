#pragma once
// The pace at which a slider whose value moves every frame (the playing position) tells
// assistive technology its value. Each change of a slider's value is an event on the
// accessibility bus, and a screen reader that follows a position changed sixty times a second
// hears nothing else: so the slider's own value follows what is shown at most four times a
// second (at once after a quiet spell, and with the value it settles on when it stops), while
// the slider paints shown(), which follows every frame. A value the person chose (a seek) is
// taken at once.
#include "platform/latest_value_throttle.h"

#include <chrono>

class QAbstractSlider;

namespace quorvel {

class Scheduler;

class AccessibleValuePace {
public:
    static constexpr std::chrono::milliseconds interval { 250 };

    AccessibleValuePace(Scheduler& scheduler, QAbstractSlider& slider);

    // Every frame: the value to show.
    void show(int value);
    // The person's own change, told at once.
    void showNow(int value);
    // What to paint: the value last shown.
    int shown() const { return _shown; }

private:
    QAbstractSlider& _slider;
    int _shown;
    LatestValueThrottle<int> _told;
};

} // namespace quorvel
