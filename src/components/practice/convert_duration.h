#pragma once
// Durations as the practice screen writes them: two-digit minutes, a colon and two-digit seconds.
// Hours are dropped (1 hour 2 minutes 5 seconds reads 02:05), as no section is that long.
#include <QString>

#include <chrono>

namespace quorvel {

QString convertDuration(std::chrono::milliseconds duration);

} // namespace quorvel
