#pragma once
// Figures of what the engine's output sounds like rather than what it costs: the master bus's
// limiter (its latency, the peak and the gain reduction of the demo concerto at the program's
// default volume) and joins between recordings whose rate differs from the device's.

namespace quorvel::audio::bench {

using Report = void (*)(const char* name, double value, const char* unit);

void reportLimiterFigures(Report report);
void reportJoinFigures(Report report);

} // namespace quorvel::audio::bench
