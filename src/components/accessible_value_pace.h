#pragma once
// The pace at which a slider whose value moves every frame (the playing position) tells
// assistive technology its value. Each change of a slider's value is an event on the
// accessibility bus, and a screen reader that follows a position changed sixty times a second
// hears nothing else: so the slider's own value follows what is shown at most four times a
// second (at once after a quiet spell, and with the value it settles on when it stops), while
// the slider paints shown(), which follows every frame. A value the person chose (a seek) is
// taken at once.
//
// Where assistive technology is told the value in coarser steps than the slider's own (the
// position, in milliseconds, is spoken in whole seconds), a told step says so: a new value is
// told only when it falls in another step, so a position playing on is told once a second.
#include "platform/latest_value_throttle.h"

#include <chrono>

class QAbstractSlider;

namespace quorvel {

class Scheduler;

class AccessibleValuePace {
public:
    static constexpr std::chrono::milliseconds interval { 250 };

    // `toldStep`: the slider's steps in one step of the told value (1000 for milliseconds told
    // in seconds).
    AccessibleValuePace(Scheduler& scheduler, QAbstractSlider& slider, int toldStep = 1);

    // Every frame: the value to show.
    void show(int value);
    // The person's own change, told at once.
    void showNow(int value);
    // What to paint: the value last shown.
    int shown() const { return _shown; }

private:
    int _stepOf(int value) const;

    QAbstractSlider& _slider;
    int _toldStep;
    int _shown;
    // The told step of the value last handed on to be told.
    int _takenStep;
    LatestValueThrottle<int> _told;
};

} // namespace quorvel
