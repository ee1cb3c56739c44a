/*
 * Rescales a section's recorded auto-continue marker to the tempo being played and expresses it,
 * together with a guard point, as a percentage of the section length. The free functions do plain
 * arithmetic on milliseconds, while the provider methods feed them the current section, the
 * duration and the tail. setAdjustedMarkerPosition stores the results in _state and notifies; it
 * works from the duration held there at the time of the call.
 */
#include "providers/playlist_provider_marker.h"

#include <cmath>

namespace quorvel::marker {

// The tail lasts equally long at each tempo, so it is taken off both lengths and just the music is
// scaled. With a default length of 60000, a tail of 5 s and a marker at 33000, the base is 55000
// and the marker lies at 0.6 of it; in a 49000 ms rendering that gives 0.6 * 44000 = 26400. A
// marker inside the tail gives 0.
qint64 calculateMarkerPosition(qint64 defaultLengthMs, qint64 lengthMs, qint64 tailSeconds, qint64 markerMs)
{
    const qint64 tailMs = tailSeconds * 1000;
    const qint64 base = defaultLengthMs - tailMs;
    // A recording that is all tail has no music to scale the marker over.
    if (markerMs > base || base <= 0)
        return 0;
    const double scaled = double(markerMs) / double(base) * double(lengthMs - tailMs);
    return qint64(std::llround(scaled));
}

double ratioPercent(qint64 positionMs, qint64 lengthMs)
{
    if (lengthMs <= 0)
        return 0.0;
    return double(positionMs) / double(lengthMs) * 100.0;
}

// Above the limit the guard sits a fixed time before the end, so its percentage grows with the
// length. A length equal to kShortSectionLimitMs still counts as short and gets the fixed
// percentage.
double guardPercent(qint64 lengthMs)
{
    if (lengthMs > kShortSectionLimitMs)
        return double(lengthMs - kContinueGuardOffsetMs) / double(lengthMs) * 100.0;
    return kShortSectionGuardPercent;
}

} // namespace quorvel::marker

#include "providers/playlist_provider.h"
#include "providers/playlist_provider_log.h"

namespace quorvel {

namespace {
qint64 wholeMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}
}

std::optional<qint64> PlaylistProvider::adjustedAutoContinueMarker() const
{
    const Section* section = currentSection();
    if (!section || !section->autoContinueMarker)
        return std::nullopt;
    const qint64 markerMs = section->autoContinueMarker->count();
    if (isDefaultTempo())
        return markerMs;
    // Without the default length the marker cannot be rescaled; the recorded one is the best
    // guess.
    if (!section->defaultSectionLength)
        return markerMs;
    return marker::calculateMarkerPosition(wholeMs(*section->defaultSectionLength), _state.duration.count(),
                                           _renderTailSeconds().value_or(0), markerMs);
}

double PlaylistProvider::adjustedAutoContinueRatio() const
{
    const Section* section = currentSection();
    if (!section || !section->defaultSectionLength || !section->autoContinueMarker)
        return 0.0;
    return marker::ratioPercent(adjustedAutoContinueMarker().value_or(0), _state.duration.count());
}

double PlaylistProvider::setGuardPosition() const
{
    const qint64 lengthMs = _state.duration.count();
    qCDebug(lcPlaylist).noquote() << "safetyTimer: " << (lengthMs - marker::kContinueGuardOffsetMs)
                                  << ", autoContinueOffset: " << marker::kContinueGuardOffsetMs;
    return marker::guardPercent(lengthMs);
}

void PlaylistProvider::setGuardAndMarker()
{
    _state.autoContinueMarkerPercent = adjustedAutoContinueRatio();
    _state.guardPositionPercent = setGuardPosition();
}

void PlaylistProvider::setAdjustedMarkerPosition()
{
    const Section* section = currentSection();
    if (section && section->autoContinueMarker && section->autoContinue == true) {
        _state.adjustedMarkerPosition = adjustedAutoContinueMarker();
        setGuardAndMarker();
    } else {
        qCDebug(lcPlaylist).noquote() << "setAdjustedMarkerPosition: "
                                      << (_state.adjustedMarkerPosition ? QString::number(*_state.adjustedMarkerPosition) : QStringLiteral("none"))
                                      << ", setGuard";
        _state.adjustedMarkerPosition.reset();
        _state.guardPositionPercent = setGuardPosition();
    }
    _notify();
}

} // namespace quorvel
