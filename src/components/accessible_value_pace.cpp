/*
 * Keeps the painted value apart from the slider's own: show() and showNow() record the first at
 * once, and the throttle's callback writes the second.
 */
#include "components/accessible_value_pace.h"

#include <QAbstractSlider>
#include <QSignalBlocker>

#include <algorithm>

namespace quorvel {

AccessibleValuePace::AccessibleValuePace(Scheduler& scheduler, QAbstractSlider& slider, int toldStep)
    : _slider(slider)
    , _toldStep(std::max(toldStep, 1))
    , _shown(slider.value())
    , _takenStep(_stepOf(slider.value()))
    , _told(
          scheduler, interval,
          [this](const int& value) {
              // The value is the holder's, not a change the person made.
              const QSignalBlocker quiet(&_slider);
              _slider.setValue(value);
          },
          slider.value())
{
}

// With a told step of 1000, 999 gives 0 and -1 gives -1; plain division would put both in step 0.
int AccessibleValuePace::_stepOf(int value) const
{
    // Rounded down, also below zero.
    return value >= 0 ? value / _toldStep : -((-value + _toldStep - 1) / _toldStep);
}

void AccessibleValuePace::show(int value)
{
    _shown = value;
    const int step = _stepOf(value);
    // At a told step of 1 every value goes on to the throttle.
    if (_toldStep > 1 && step == _takenStep)
        return;
    _takenStep = step;
    _told.take(value);
}

void AccessibleValuePace::showNow(int value)
{
    _shown = value;
    _takenStep = _stepOf(value);
    _told.passNow(value);
}

} // namespace quorvel
