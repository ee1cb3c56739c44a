#include "platform/qt_scheduler.h"

#include <QTimer>

#include <vector>

namespace quorvel {

QtScheduler::QtScheduler(QObject* parent)
    : QObject(parent)
    , _frameTimer(new QTimer(this))
{
    _clock.start();
    _frameTimer->setTimerType(Qt::PreciseTimer);
    _frameTimer->setInterval(FrameInterval);
    connect(_frameTimer, &QTimer::timeout, this, &QtScheduler::_tick);
}

QtScheduler::~QtScheduler() = default;

qint64 QtScheduler::nowMs() const
{
    return _clock.elapsed();
}

Scheduler::Id QtScheduler::startTimer(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const Id id = _nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)] {
        // Forget the timer before running the callback so that the callback may start new
        // timers or cancel this one without touching a dead entry.
        if (auto found = _timers.find(id); found != _timers.end()) {
            found->second->deleteLater();
            _timers.erase(found);
        }
        callback();
    });
    _timers.emplace(id, timer);
    timer->start(std::max(delay, std::chrono::milliseconds(0)));
    return id;
}

void QtScheduler::cancelTimer(Id id)
{
    auto found = _timers.find(id);
    if (found == _timers.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    _timers.erase(found);
}

Scheduler::Id QtScheduler::startTicker(std::function<void(qint64)> onFrame)
{
    const Id id = _nextId++;
    _tickers.emplace(id, std::move(onFrame));
    if (!_frameTimer->isActive())
        _frameTimer->start();
    return id;
}

void QtScheduler::stopTicker(Id id)
{
    _tickers.erase(id);
    if (_tickers.empty())
        _frameTimer->stop();
}

void QtScheduler::_tick()
{
    // Callbacks may stop their own or other subscriptions, so iterate over a snapshot of ids.
    std::vector<Id> ids;
    ids.reserve(_tickers.size());
    for (const auto& entry : _tickers)
        ids.push_back(entry.first);
    const qint64 now = nowMs();
    for (Id id : ids) {
        auto found = _tickers.find(id);
        if (found == _tickers.end())
            continue;
        auto onFrame = found->second; // a copy: the callback may erase its own entry
        onFrame(now);
    }
}

} // namespace quorvel
