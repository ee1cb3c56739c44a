#include "models/duration.h"

#include <cmath>

namespace quorvel {

std::chrono::milliseconds convertToDuration(double seconds)
{
    // std::llround rounds halves away from zero, as the marker rule wants.
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

double durationToSeconds(std::chrono::milliseconds duration)
{
    return double(duration.count()) / 1000.0;
}

} // namespace quorvel
