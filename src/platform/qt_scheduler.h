/*
 * Each one-shot timer gets its own QTimer, while tickers share one frame timer that runs only as
 * long as a subscription exists. Both kinds draw ids from one counter.
 */
#pragma once
// The production scheduler: Qt's precise timers and a monotonic elapsed clock.
#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>

class QTimer;

namespace quorvel {

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    qint64 nowMs() const override;
    Id startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancelTimer(Id id) override;
    Id startTicker(std::function<void(qint64 nowMs)> onFrame) override;
    void stopTicker(Id id) override;

private:
    void _tick();

    QElapsedTimer _clock;
    Id _nextId = 1;
    // Pending timers only: an entry is erased before its callback runs, and its QTimer is released
    // through deleteLater().
    std::map<Id, QTimer*> _timers;
    std::map<Id, std::function<void(qint64)>> _tickers;
    QTimer* _frameTimer;
};

} // namespace quorvel
