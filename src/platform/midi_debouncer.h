#pragma once
// Swallows the bounces of a pedal's contacts. The first press or release after a quiet spell is
// passed on at once, so a debounced pedal acts as soon as an undebounced one; every edge of the
// same control within the debounce time after it is held back, and when that time is over the
// state the pedal is in then is passed on if it differs from the one last passed. So a press
// that bounces acts once, and a release lost among bounces is never lost: the pedal is not left
// held down in the program while it is up under the foot.
//
// Runs on the UI thread, on the injected scheduler's time.
#include "platform/latest_value_throttle.h"
#include "platform/midi_message.h"
#include "platform/scheduler.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace quorvel {

class MidiDebouncer {
public:
    static constexpr std::chrono::milliseconds defaultWindow { 30 };

    MidiDebouncer(Scheduler& scheduler, std::function<void(const MidiPedalEdge&)> deliver);
    MidiDebouncer(const MidiDebouncer&) = delete;
    MidiDebouncer& operator=(const MidiDebouncer&) = delete;

    // The debounce time; 0 passes every edge. A negative time counts as 0.
    void setWindow(std::chrono::milliseconds window);
    std::chrono::milliseconds window() const { return _window; }

    void take(const MidiPedalEdge& edge);

private:
    Scheduler& _scheduler;
    std::function<void(const MidiPedalEdge&)> _deliver;
    std::chrono::milliseconds _window = defaultWindow;
    // Whether each control is pressed, as last passed on; a control starts released.
    std::map<MidiControl, std::unique_ptr<LatestValueThrottle<bool>>> _controls;
};

} // namespace quorvel
