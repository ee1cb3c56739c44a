/*
 * Remembers the state last reported and emits the signal only when a report changes it.
 */
#include "platform/reachability.h"

namespace quorvel {

void Reachability::noteRequestEnded(const QUrl&, HttpFailure, int) { }

void Reachability::_report(bool reachable)
{
    if (_status == reachable)
        return;
    _status = reachable;
    emit reachabilityChanged(reachable);
}

} // namespace quorvel
