#pragma once
// Conversions between the real seconds of the JSON forms and the whole milliseconds used inside
// the program (markers, beats, positions).
#include <chrono>

namespace quorvel {

// Seconds to milliseconds, rounded to the nearest millisecond with halves away from zero.
std::chrono::milliseconds convertToDuration(double seconds);

// Milliseconds back to seconds, as markers are written: 12346 ms gives 12.346.
double durationToSeconds(std::chrono::milliseconds duration);

} // namespace quorvel
