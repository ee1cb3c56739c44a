#pragma once
// Whether the content service is reachable, as last reported by the reachability monitor:
// idle until the first report, then online or offline; and whether the program's last request
// failed, so that no screen calls the program up to date when what it last asked for did not
// come. Screens read it to show offline variants; work that needs the network at a given
// moment asks the monitor directly instead.
#include "models/app_state.h"
#include "platform/http_failure.h"

#include <QObject>
#include <QUrl>

namespace quorvel {

class HttpClient;
class Reachability;

class AppConnection final : public QObject {
    Q_OBJECT
public:
    // Subscribes to the monitor's reports and, when given, to the client's requests; both must
    // outlive this holder.
    explicit AppConnection(Reachability& reachability, HttpClient* http = nullptr, QObject* parent = nullptr);

    AppState status() const { return _status; }
    // Why the last request failed, in a musician's words; empty when it succeeded.
    const QString& lastFailure() const { return _lastFailure; }
    // "idle", "online" or "offline": the name shown in the status bar.
    QString statusName() const;

signals:
    void changed();

private:
    void _onReport(bool reachable);
    void _onRequestEnded(const QUrl& url, HttpFailure failure, int status);

    AppState _status = AppState::idle;
    QString _lastFailure;
};

} // namespace quorvel
