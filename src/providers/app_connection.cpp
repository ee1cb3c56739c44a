/*
 * Turns two kinds of signal into state that screens can read: reachability reports set the status,
 * and ended requests set the text of the last failure. Neither handler touches the other's field,
 * so a failed request does not make the status offline.
 */
#include "providers/app_connection.h"

#include "platform/http_client.h"
#include "platform/reachability.h"

#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcConnection, "quorvel.connection")

AppConnection::AppConnection(Reachability& reachability, HttpClient* http, QObject* parent)
    : QObject(parent)
{
    // When a report is already there, the changed() it causes below reaches nobody, as nothing can
    // have connected yet; a new reader must start from status().
    connect(&reachability, &Reachability::reachabilityChanged, this, &AppConnection::_onReport);
    if (http)
        connect(http, &HttpClient::requestEnded, this, &AppConnection::_onRequestEnded);
    // The monitor may have reported before this holder existed.
    if (const auto status = reachability.status())
        _onReport(*status);
}

void AppConnection::_onReport(bool reachable)
{
    if (reachable) {
        _status = AppState::online;
        qCInfo(lcConnection) << "Connected";
    } else {
        _status = AppState::offline;
        qCInfo(lcConnection) << "Disconnected";
    }
    emit changed();
}

void AppConnection::_onRequestEnded(const QUrl&, HttpFailure failure, int status)
{
    const QString reason = httpFailureReason(failure, status);
    // A run of requests with the same outcome emits changed() only for the first.
    if (reason == _lastFailure)
        return;
    _lastFailure = reason;
    emit changed();
}

QString AppConnection::statusName() const
{
    switch (_status) {
    case AppState::idle:
        return QStringLiteral("idle");
    case AppState::loading:
        return QStringLiteral("loading");
    case AppState::connecting:
        return QStringLiteral("connecting");
    case AppState::online:
        return QStringLiteral("online");
    case AppState::offline:
        return QStringLiteral("offline");
    case AppState::genericError:
        return QStringLiteral("genericError");
    }
    return QStringLiteral("idle");
}

} // namespace quorvel
