/*
 * Moves a clock only on request, going from one due timer or frame tick to the next until the
 * target is reached. At each stop the audio is rendered up to that time first, then due timers
 * fire, then the tickers run. The Qt event loop is drained after each timer and after the tickers,
 * so resumed coroutines can add timers before the next stop is chosen. Pending timers sit in two
 * maps that must change together.
 */
#include "platform/virtual_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <vector>

namespace quorvel {

namespace {
// Coroutine resumptions can post further events; a few passes let chains of awaits settle.
constexpr int kDrainPasses = 8;
}

VirtualScheduler::VirtualScheduler(qint64 startMs)
    : _now(startMs)
    , _rendered(startMs)
    , _nextTick(startMs + FrameInterval.count())
{
}

void VirtualScheduler::setRenderHook(RenderHook hook)
{
    _render = std::move(hook);
}

void VirtualScheduler::advance(qint64 ms)
{
    advanceTo(_now + std::max<qint64>(ms, 0));
}

void VirtualScheduler::advanceTo(qint64 targetMs)
{
    drain();
    while (true) {
        qint64 next = _nextTick;
        if (!_timers.empty())
            next = std::min(next, _timers.begin()->first.first);
        // A stop exactly at the target still runs: with a target of 100, a timer due at 100 fires
        // and one due at 101 waits.
        if (next > targetMs)
            break;
        _renderTo(next);
        _now = std::max(_now, next);
        int firedHere = 0;
        while (_fireOneDueTimer()) {
            drain();
            // With a limit of 3, the fourth timer fired at one stop ends the advance, leaving the
            // clock there and the frame tick not run.
            if (_spinLimit > 0 && ++firedHere > _spinLimit) {
                _spun = true;
                return;
            }
        }
        if (_nextTick <= _now) {
            _tickAll();
            drain();
            _nextTick += FrameInterval.count();
        }
    }
    _renderTo(targetMs);
    _now = std::max(_now, targetMs);
    drain();
}

void VirtualScheduler::drain()
{
    for (int pass = 0; pass < kDrainPasses; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

Scheduler::Id VirtualScheduler::startTimer(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const Id id = _nextId++;
    // A negative delay counts as zero. Even then the callback waits for an advance to reach it.
    const qint64 due = _now + std::max<qint64>(delay.count(), 0);
    _timers.emplace(std::make_pair(due, id), std::move(callback));
    _timerDue.emplace(id, due);
    return id;
}

void VirtualScheduler::cancelTimer(Id id)
{
    const auto found = _timerDue.find(id);
    if (found == _timerDue.end())
        return;
    _timers.erase(std::make_pair(found->second, id));
    _timerDue.erase(found);
}

Scheduler::Id VirtualScheduler::startTicker(std::function<void(qint64 nowMs)> onFrame)
{
    const Id id = _nextId++;
    _tickers.emplace(id, std::move(onFrame));
    return id;
}

void VirtualScheduler::stopTicker(Id id)
{
    _tickers.erase(id);
}

void VirtualScheduler::_renderTo(qint64 ms)
{
    if (ms <= _rendered)
        return;
    if (_render)
        _render(_rendered, ms);
    _rendered = ms;
}

bool VirtualScheduler::_fireOneDueTimer()
{
    if (_timers.empty() || _timers.begin()->first.first > _now)
        return false;
    // Taken out of both maps before it runs, so the callback may cancel its own id or start
    // timers, while the node keeps it alive.
    auto node = _timers.extract(_timers.begin());
    _timerDue.erase(node.key().second);
    node.mapped()();
    return true;
}

void VirtualScheduler::_tickAll()
{
    // A callback may stop its own or another subscription, or start a new one: walk a copy of
    // the ids and skip those that are gone.
    std::vector<Id> ids;
    ids.reserve(_tickers.size());
    for (const auto& entry : _tickers)
        ids.push_back(entry.first);
    for (const Id id : ids) {
        const auto found = _tickers.find(id);
        if (found == _tickers.end())
            continue;
        auto callback = found->second; // the callback may stop and destroy its own subscription
        callback(_now);
    }
}

} // namespace quorvel
