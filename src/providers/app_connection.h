#pragma once
// Whether the content service is reachable, as last reported by the reachability monitor:
// idle until the first report, then online or offline. Screens read it to show offline
// variants; work that needs the network at a given moment asks the monitor directly instead.
#include "models/app_state.h"

#include <QObject>

namespace quorvel {

class Reachability;

class AppConnection final : public QObject {
    Q_OBJECT
public:
    // Subscribes to the monitor's reports; the monitor must outlive this holder.
    explicit AppConnection(Reachability& reachability, QObject* parent = nullptr);

    AppState status() const { return _status; }
    // "idle", "online" or "offline": the name shown in the status bar.
    QString statusName() const;

signals:
    void changed();

private:
    void _onReport(bool reachable);

    AppState _status = AppState::idle;
};

} // namespace quorvel
