/*
 * Scales marker times between recordings of different lengths and expresses positions as
 * percentages, without keeping any state.
 */
#include "providers/playlist/marker.h"

#include <cmath>

namespace quorvel::marker {

qint64 calculateMarkerPosition(qint64 defaultLengthMs, qint64 lengthMs, qint64 tailSeconds, qint64 markerMs)
{
    const qint64 tailMs = tailSeconds * 1000;
    const qint64 base = defaultLengthMs - tailMs;
    // A recording that is all tail has no music to scale the marker over.
    if (markerMs > base || base <= 0)
        return 0;
    // The tail is left out of both lengths: with a 10 s tail, a marker at 45000 of 100000 ms lands
    // at 90000 in a 190000 ms recording.
    const double scaled = double(markerMs) / double(base) * double(lengthMs - tailMs);
    return qint64(std::llround(scaled));
}

double ratioPercent(qint64 positionMs, qint64 lengthMs)
{
    if (lengthMs <= 0)
        return 0.0;
    return double(positionMs) / double(lengthMs) * 100.0;
}

double guardPercent(qint64 lengthMs)
{
    if (lengthMs > kShortSectionLimitMs)
        return double(lengthMs - kContinueGuardOffsetMs) / double(lengthMs) * 100.0;
    return kShortSectionGuardPercent;
}

} // namespace quorvel::marker
