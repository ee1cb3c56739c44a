#pragma once
// Tells a press from a hold of a key or a pedal, for the bindings that give the two different
// actions. Where only a press of the trigger is bound it acts the moment the trigger goes down,
// so a pedal that starts a section loses no time. Where a hold is bound too, the press acts when
// the trigger comes up before the hold time, and the hold when the trigger is still down at the
// hold time; its release then does nothing more.
//
// It takes downs and ups only: a key's auto-repeat is no new down (the caller drops repeats).
// Runs on the UI thread, on the injected scheduler's time.
#include "actions/input_binding.h"
#include "platform/scheduler.h"

#include <chrono>
#include <functional>
#include <map>

namespace quorvel {

class PressHoldRecognizer {
public:
    static constexpr std::chrono::milliseconds defaultHoldTime { 500 };

    // `hasHold` says whether a hold of the trigger is bound; `act` receives the press or the hold.
    PressHoldRecognizer(Scheduler& scheduler, std::function<bool(const InputTrigger&)> hasHold,
                        std::function<void(const InputBinding&)> act);
    ~PressHoldRecognizer();
    PressHoldRecognizer(const PressHoldRecognizer&) = delete;
    PressHoldRecognizer& operator=(const PressHoldRecognizer&) = delete;

    void setHoldTime(std::chrono::milliseconds time) { _holdTime = time; }
    std::chrono::milliseconds holdTime() const { return _holdTime; }

    void down(const InputTrigger& trigger);
    void up(const InputTrigger& trigger);
    // The trigger's release will not come here (it went to another window, or was lost): it is
    // forgotten as released, without acting.
    void cancel(const InputTrigger& trigger);
    void cancelAll();
    bool isDown(const InputTrigger& trigger) const { return _down.count(trigger) > 0; }

private:
    struct Before {
        bool operator()(const InputTrigger& a, const InputTrigger& b) const { return triggerBefore(a, b); }
    };
    // A trigger that is down and may still become a hold.
    struct Pending {
        Scheduler::Id timer = Scheduler::NoId;
        bool pressOnRelease = false; // a hold is bound and the hold time has not passed yet
    };

    Scheduler& _scheduler;
    std::function<bool(const InputTrigger&)> _hasHold;
    std::function<void(const InputBinding&)> _act;
    std::chrono::milliseconds _holdTime = defaultHoldTime;
    std::map<InputTrigger, Pending, Before> _down;
};

} // namespace quorvel
