#pragma once
// The user's own settings of one score as a whole, beside its section preference files: the
// file "<data root>/<score id>/score_prefs.json", {"version": 1, "tuning": 442}. A setting that
// is null (or absent) follows the program's preference of the same name.
#include "models/result.h"
#include "models/tuning.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvel {

struct ScorePrefs {
    static constexpr int kVersion = 1;

    // The orchestra's tuning for this score; none follows the preferences.
    std::optional<Tuning> tuning;

    nlohmann::ordered_json toJson() const;
    // A tuning outside 436 to 446 Hz (a hand-edited file) is made to fit, not refused: the rest
    // of the file is still the user's.
    static Result<ScorePrefs> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const ScorePrefs&) const = default;
};

} // namespace quorvel
