#pragma once
// The production reachability monitor: a cheap query against the content service API (a
// constant expression, answered without touching any document), repeated at an interval on the
// injected scheduler. Any 2xx answer within the time limit counts as reachable; an error
// status, a refused connection, a time-out or an unconfigured address count as unreachable.
// Between probes it follows the program's own requests: a request that could not reach its
// server or stopped answering has the service probed at once with a short time limit, and an
// answer from the service while it counted as unreachable counts as reachable at once, so a
// change is noticed within about two seconds of the request that met it.
#include "platform/reachability.h"

#include "platform/scheduler.h"

#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace quorvel {

class HttpReachability final : public Reachability {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds interval { 15000 };
        std::chrono::milliseconds timeout { 5000 };
        // The time limit of a probe made at once after a failed request.
        std::chrono::milliseconds urgentTimeout { 2000 };
    };

    // `cmsApiBase` is the API root as configured (e.g. "http://127.0.0.1:4000"); empty means no
    // service is configured, which is always unreachable.
    HttpReachability(QString cmsApiBase, Scheduler& scheduler, QObject* parent = nullptr);
    HttpReachability(QString cmsApiBase, Scheduler& scheduler, Options options, QObject* parent = nullptr);
    ~HttpReachability() override;

    // Starts monitoring: one probe at once, then one every interval. Idempotent.
    void start();
    // Probes another address from now on, at once while monitoring; an answer from the old one
    // still on its way is dropped.
    void setCmsApiBase(QString cmsApiBase);
    void stop();

    QCoro::Task<bool> isReachable() override;
    void noteRequestEnded(const QUrl& url, HttpFailure failure, int status) override;

    // The address probed, for tests and log lines.
    QUrl probeUrl() const;

private:
    void _scheduleNext();
    QCoro::Task<void> _probeAndReschedule(std::chrono::milliseconds timeout);
    QCoro::Task<bool> _probe(std::chrono::milliseconds timeout);

    QString _cmsApiBase;
    Scheduler& _scheduler;
    Options _options;
    QNetworkAccessManager* _network;
    Scheduler::Id _timer = Scheduler::NoId;
    bool _running = false;
    // Advanced with every new address, so that a probe can tell it asked an old one.
    quint64 _addressGeneration = 0;
    int _probesInFlight = 0;
    // Shared with probes in flight so that they can tell, after resuming, whether this object
    // still exists.
    std::shared_ptr<bool> _alive;
};

} // namespace quorvel
