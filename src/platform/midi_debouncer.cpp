#include "platform/midi_debouncer.h"

#include <algorithm>

namespace quorvel {

MidiDebouncer::MidiDebouncer(Scheduler& scheduler, std::function<void(const MidiPedalEdge&)> deliver)
    : _scheduler(scheduler)
    , _deliver(std::move(deliver))
{
}

MidiDebouncer::~MidiDebouncer()
{
    for (auto& [control, state] : _states)
        _scheduler.cancelTimer(state.settle);
}

void MidiDebouncer::setWindow(std::chrono::milliseconds window)
{
    _window = std::max(window, std::chrono::milliseconds(0));
}

void MidiDebouncer::take(const MidiPedalEdge& edge)
{
    const auto [it, added] = _states.try_emplace(edge.control);
    State& state = it->second;
    state.latest = edge.pressed;
    const qint64 now = _scheduler.nowMs();
    if (now >= state.quietFrom) {
        if (state.latest != state.passed)
            _pass(edge.control, state, edge.pressed);
        return;
    }
    if (state.settle == Scheduler::NoId) {
        const MidiControl control = edge.control;
        state.settle = _scheduler.startTimer(std::chrono::milliseconds(state.quietFrom - now),
                                             [this, control] { _settle(control); });
    }
}

void MidiDebouncer::_pass(const MidiControl& control, State& state, bool pressed)
{
    state.passed = pressed;
    state.quietFrom = _scheduler.nowMs() + _window.count();
    _deliver({ control, pressed });
}

void MidiDebouncer::_settle(const MidiControl& control)
{
    const auto it = _states.find(control);
    if (it == _states.end())
        return;
    State& state = it->second;
    state.settle = Scheduler::NoId;
    if (state.latest != state.passed)
        _pass(control, state, state.latest);
}

} // namespace quorvel
