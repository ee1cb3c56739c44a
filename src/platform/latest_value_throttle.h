#pragma once
// Passes on a value that may change faster than its listener should hear: the first change
// after a quiet spell is passed at once, the changes that follow within the window are held
// back, and when the window ends the latest value is passed if it differs from the one passed
// last (which opens the next window). So the listener hears the first change without delay,
// at most one change per window, and always the value things settle on.
//
// Runs on the UI thread, on the injected scheduler's time.
#include "platform/scheduler.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace quorvel {

template <typename T>
class LatestValueThrottle {
public:
    // `passed` is what the listener is taken to know already (nothing: the first value is new).
    LatestValueThrottle(Scheduler& scheduler, std::chrono::milliseconds window, std::function<void(const T&)> pass,
                        std::optional<T> passed = std::nullopt)
        : _scheduler(scheduler)
        , _window(std::max(window, std::chrono::milliseconds(0)))
        , _pass(std::move(pass))
        , _passed(std::move(passed))
    {
    }

    ~LatestValueThrottle() { _scheduler.cancelTimer(_settle); }
    LatestValueThrottle(const LatestValueThrottle&) = delete;
    LatestValueThrottle& operator=(const LatestValueThrottle&) = delete;

    void setWindow(std::chrono::milliseconds window) { _window = std::max(window, std::chrono::milliseconds(0)); }
    std::chrono::milliseconds window() const { return _window; }
    const std::optional<T>& passed() const { return _passed; }

    void take(const T& value)
    {
        _latest = value;
        const qint64 now = _scheduler.nowMs();
        if (now >= _quietFrom) {
            if (_latest != _passed)
                _passOn(value);
            return;
        }
        if (_settle == Scheduler::NoId) {
            _settle = _scheduler.startTimer(std::chrono::milliseconds(_quietFrom - now), [this] {
                _settle = Scheduler::NoId;
                if (_latest && _latest != _passed)
                    _passOn(*_latest);
            });
        }
    }

    // Passes the value now, window or not (a change the person made, that they wait to hear).
    void passNow(const T& value)
    {
        _scheduler.cancelTimer(_settle);
        _settle = Scheduler::NoId;
        _latest = value;
        _passOn(value);
    }

private:
    void _passOn(const T& value)
    {
        _passed = value;
        _quietFrom = _scheduler.nowMs() + _window.count();
        _pass(value);
    }

    Scheduler& _scheduler;
    std::chrono::milliseconds _window;
    std::function<void(const T&)> _pass;
    std::optional<T> _passed;
    std::optional<T> _latest;
    qint64 _quietFrom = std::numeric_limits<qint64>::min();
    Scheduler::Id _settle = Scheduler::NoId;
};

} // namespace quorvel
