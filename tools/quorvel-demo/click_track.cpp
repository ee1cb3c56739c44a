/*
 * Spreads a section's beats over time from the start, numbering them within the bar.
 */
#include "click_track.h"

#include <cmath>

namespace quorvel::demo {

int64_t beatMillisecondsAt(int index, int tempo)
{
    // Rounding from the index keeps errors from adding up: at tempo 90, beats 1, 2, 3 fall at 667,
    // 1333, 2000.
    return std::llround(index * 60000.0 / tempo);
}

nlohmann::ordered_json clickTrack(const SectionPlan& section)
{
    auto beats = nlohmann::ordered_json::array();
    for (int i = 0; i < section.beats(); ++i) {
        beats.push_back({ { "time", beatMillisecondsAt(i, section.defaultTempo) },
                          { "beat", i % section.beatsPerBar + 1 } });
    }
    return beats;
}

} // namespace quorvel::demo
