#pragma once
// A scheduler that runs in virtual time for tests and offline renders: nothing happens until
// advance() moves the clock, which renders the audio of that span, fires due timers in time
// order, ticks the per-frame subscribers and drains the Qt event loop so that awaited
// coroutines resume. Hours of playback run in moments and never sleep.
#include "platform/scheduler.h"

#include <functional>
#include <map>
#include <utility>

namespace quorvel {

class VirtualScheduler final : public Scheduler {
public:
    // Renders the audio of the virtual span [fromMs, toMs) (for example on a manual audio
    // device), so that positions read by timer and ticker callbacks match the clock.
    using RenderHook = std::function<void(qint64 fromMs, qint64 toMs)>;

    explicit VirtualScheduler(qint64 startMs = 0);

    void setRenderHook(RenderHook hook);

    // Moves the clock forward by `ms` (or to `targetMs`), rendering, firing timers and ticking
    // on the way. A callback that starts a timer due within the span sees it fire in order.
    void advance(qint64 ms);
    void advanceTo(qint64 targetMs);

    // Processes pending Qt events (posted coroutine resumptions, queued signals) without
    // moving the clock.
    void drain();

    // Stops an advance once more than `timers` timers have fired without the clock moving: a
    // timer that starts itself again at no delay would otherwise hold the clock for ever. 0 (the
    // default) sets no limit. spun() then tells that an advance stopped so.
    void setSpinLimit(int timers) { _spinLimit = timers; }
    bool spun() const { return _spun; }

    // Number of pending one-shot timers and live ticker subscriptions (for tests).
    int pendingTimers() const { return int(_timers.size()); }
    int activeTickers() const { return int(_tickers.size()); }

    qint64 nowMs() const override { return _now; }
    Id startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancelTimer(Id id) override;
    Id startTicker(std::function<void(qint64 nowMs)> onFrame) override;
    void stopTicker(Id id) override;

private:
    void _renderTo(qint64 ms);
    bool _fireOneDueTimer();
    void _tickAll();

    qint64 _now;
    qint64 _rendered;
    qint64 _nextTick;
    Id _nextId = 1;
    RenderHook _render;
    int _spinLimit = 0;
    bool _spun = false;
    // Keyed by (due time, id), so timers due together fire in the order they were started.
    std::map<std::pair<qint64, Id>, std::function<void()>> _timers;
    std::map<Id, qint64> _timerDue;
    std::map<Id, std::function<void(qint64)>> _tickers;
};

} // namespace quorvel
