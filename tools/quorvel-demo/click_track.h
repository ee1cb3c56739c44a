// The click track of a section: every beat of its music at the default tempo, with its time in
// whole milliseconds from the start of the recording and its number within the bar (from 1).
#pragma once

#include "catalogue_plan.h"

#include <nlohmann/json.hpp>

namespace quorvel::demo {

// The time of beat `index` (from 0) at `tempo`, in whole milliseconds.
int64_t beatMillisecondsAt(int index, int tempo);

nlohmann::ordered_json clickTrack(const SectionPlan& section);

} // namespace quorvel::demo
