/*
 * Drops repeated findings; an empty status equals neither bool, so the first one is signalled.
 */
#include "platform/reachability.h"

namespace quorvel {

void Reachability::_report(bool reachable)
{
    if (_status == reachable)
        return;
    _status = reachable;
    emit reachabilityChanged(reachable);
}

} // namespace quorvel
