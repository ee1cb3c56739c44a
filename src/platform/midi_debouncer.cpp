/*
 * Gives every control a throttle of its own, made at the control's first edge, so bounces of one
 * pedal never hold back another.
 */
#include "platform/midi_debouncer.h"

#include <algorithm>

namespace quorvel {

MidiDebouncer::MidiDebouncer(Scheduler& scheduler, std::function<void(const MidiPedalEdge&)> deliver)
    : _scheduler(scheduler)
    , _deliver(std::move(deliver))
{
}

void MidiDebouncer::setWindow(std::chrono::milliseconds window)
{
    _window = std::max(window, std::chrono::milliseconds(0));
    // Each throttle keeps its own copy of the window; a quiet spell already running still ends
    // when it would have.
    for (auto& [control, throttle] : _controls)
        throttle->setWindow(_window);
}

void MidiDebouncer::take(const MidiPedalEdge& edge)
{
    auto it = _controls.find(edge.control);
    if (it == _controls.end()) {
        const MidiControl control = edge.control;
        // Starts as released, so a first edge that is a release is not delivered.
        auto throttle = std::make_unique<LatestValueThrottle<bool>>(
            _scheduler, _window, [this, control](const bool& pressed) { _deliver({ control, pressed }); }, false);
        it = _controls.emplace(control, std::move(throttle)).first;
    }
    it->second->take(edge.pressed);
}

} // namespace quorvel
