/*
 * Keeps one entry in a map for each trigger that is down, and lets timer and release decide
 * between them which gesture is reported. The entry's flag says whether a press is still owed: the
 * timer clears it when it reports the hold, and the release reports a press only if it is still
 * set. Entries are updated or erased before the callback runs, so the callback meets settled
 * state.
 */
#include "actions/press_hold_recognizer.h"

namespace quorvel {

PressHoldRecognizer::PressHoldRecognizer(Scheduler& scheduler, std::function<bool(const InputTrigger&)> hasHold,
                                         std::function<void(const InputBinding&)> act)
    : _scheduler(scheduler)
    , _hasHold(std::move(hasHold))
    , _act(std::move(act))
{
}

PressHoldRecognizer::~PressHoldRecognizer()
{
    // The timer callbacks capture this, so none may fire after destruction.
    for (auto& [trigger, pending] : _down)
        _scheduler.cancelTimer(pending.timer);
}

void PressHoldRecognizer::down(const InputTrigger& trigger)
{
    if (_down.count(trigger))
        return;
    if (!_hasHold(trigger)) {
        // The entry owes no press, so the release only removes it.
        _down[trigger] = Pending {};
        _act(InputBinding { trigger, InputBinding::Gesture::press });
        return;
    }
    Pending& pending = _down[trigger];
    pending.pressOnRelease = true;
    pending.timer = _scheduler.startTimer(_holdTime, [this, trigger] {
        const auto it = _down.find(trigger);
        if (it == _down.end())
            return;
        // The entry stays in the map after the hold, so further downs are ignored until the
        // release.
        it->second.timer = Scheduler::NoId;
        it->second.pressOnRelease = false;
        _act(InputBinding { trigger, InputBinding::Gesture::hold });
    });
}

void PressHoldRecognizer::up(const InputTrigger& trigger)
{
    const auto it = _down.find(trigger);
    if (it == _down.end())
        return;
    // Read before the erase, which invalidates the iterator.
    const bool pressBeforeHold = it->second.pressOnRelease;
    _scheduler.cancelTimer(it->second.timer);
    _down.erase(it);
    if (pressBeforeHold)
        _act(InputBinding { trigger, InputBinding::Gesture::press });
}

void PressHoldRecognizer::cancel(const InputTrigger& trigger)
{
    const auto it = _down.find(trigger);
    if (it == _down.end())
        return;
    _scheduler.cancelTimer(it->second.timer);
    _down.erase(it);
}

void PressHoldRecognizer::cancelAll()
{
    for (auto& [trigger, pending] : _down)
        _scheduler.cancelTimer(pending.timer);
    _down.clear();
}

} // namespace quorvel
