#include "components/accessible_value_pace.h"

#include <QAbstractSlider>
#include <QSignalBlocker>

namespace quorvel {

AccessibleValuePace::AccessibleValuePace(Scheduler& scheduler, QAbstractSlider& slider)
    : _slider(slider)
    , _shown(slider.value())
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

void AccessibleValuePace::show(int value)
{
    _shown = value;
    _told.take(value);
}

void AccessibleValuePace::showNow(int value)
{
    _shown = value;
    _told.passNow(value);
}

} // namespace quorvel
