#pragma once
// Whether the configured content service can be reached. "Online" means the service answers,
// not merely that a network interface is up, so this works where the platform offers no
// network-information backend. The monitor reports its first finding and every change after
// that; isReachable() asks once, now, for callers that need the network at a given moment.
#include "platform/http_failure.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <optional>

namespace quorvel {

class Reachability : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Reachability() override = default;

    // Probes now and resolves to whether the service answered; also updates status().
    virtual QCoro::Task<bool> isReachable() = 0;

    // The last finding; absent until the first probe has finished.
    std::optional<bool> status() const { return _status; }

    // Told of every request the program's HTTP client ended, so that the finding follows what
    // the program meets between probes. This monitor ignores it.
    virtual void noteRequestEnded(const QUrl& url, HttpFailure failure, int status);

signals:
    // Emitted for the first finding and then whenever the finding changes.
    void reachabilityChanged(bool reachable);

protected:
    // Records a finding and emits reachabilityChanged() when it is the first or a change.
    void _report(bool reachable);

private:
    std::optional<bool> _status;
};

} // namespace quorvel
