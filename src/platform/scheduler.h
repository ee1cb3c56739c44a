#pragma once
// The source of time for everything above the platform layer: a monotonic clock, cancellable
// one-shot timers and a per-frame ticker. Holders never touch QTimer or the wall clock, so a
// test can swap in a virtual-time scheduler and run hours of playback without sleeping.
#include <QtGlobal>

#include <chrono>
#include <functional>

namespace quorvel {

class Scheduler {
public:
    // Identifies a one-shot timer or a ticker subscription. 0 is never handed out, so it can
    // stand for "no timer" in a holder's fields.
    using Id = quint64;
    static constexpr Id NoId = 0;

    // The interval of the per-frame ticker: about 60 frames a second.
    static constexpr std::chrono::milliseconds FrameInterval { 16 };

    virtual ~Scheduler() = default;

    // Milliseconds since an arbitrary origin; never goes backwards.
    virtual qint64 nowMs() const = 0;

    // Calls `callback` once, `delay` from now (a negative delay counts as 0). The callback runs
    // on the UI thread, never from inside this call.
    virtual Id startTimer(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    // Cancels a pending timer. An id that already fired, was cancelled or is NoId is ignored,
    // so callers need not track whether their timer is still pending.
    virtual void cancelTimer(Id id) = 0;

    // Calls `onFrame(nowMs)` every frame until stopped. Each subscription is independent.
    virtual Id startTicker(std::function<void(qint64 nowMs)> onFrame) = 0;

    // Stops a ticker subscription; unknown ids and NoId are ignored. Safe to call from inside
    // the subscription's own callback.
    virtual void stopTicker(Id id) = 0;
};

} // namespace quorvel
