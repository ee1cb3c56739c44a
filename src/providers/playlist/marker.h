#pragma once
// Arithmetic of the auto-continue marker and the continue guard: where the marker recorded at
// the default tempo falls in a recording of another tempo, and where on the progress bar the
// marker and the end of the guard window are drawn.
#include <QtGlobal>

namespace quorvel::marker {

// Enter continues to the next section only in the last five seconds of a section.
inline constexpr qint64 kContinueGuardOffsetMs = 5000;
// Sections too short for a meaningful guard line show it at this percentage.
inline constexpr double kShortSectionGuardPercent = 30.0;
inline constexpr qint64 kShortSectionLimitMs = 7000;

// The marker position at the current tempo. `defaultLengthMs` is the recording length at the
// default tempo, `lengthMs` the length of the recording now loaded, `tailSeconds` the movement's
// render tail and `markerMs` the marker at the default tempo. Only the music stretches with the
// tempo, not the tail, so the marker is scaled over the lengths without their tails. A marker
// that lies in the tail (or a recording without music) gives 0.
qint64 calculateMarkerPosition(qint64 defaultLengthMs, qint64 lengthMs, qint64 tailSeconds, qint64 markerMs);

// A position as a percentage of the recording length; 0 when the length is unknown.
double ratioPercent(qint64 positionMs, qint64 lengthMs);

// Where the continue guard ends, as a percentage of the recording length.
double guardPercent(qint64 lengthMs);

} // namespace quorvel::marker
