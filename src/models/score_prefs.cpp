/*
 * Writes and reads a score's own settings as versioned JSON.
 */
#include "models/score_prefs.h"

#include "models/json_reader.h"
#include "models/json_writer.h"

namespace quorvel {

nlohmann::ordered_json ScorePrefs::toJson() const
{
    return Json { { "version", kVersion },
                  { "tuning", tuning ? Json(tuning->hz) : Json(nullptr) } };
}

Result<ScorePrefs> ScorePrefs::fromJson(const nlohmann::ordered_json& json)
{
    return readJson([&] {
        const JsonObject object(json, QString());
        const int version = object.integer("version");
        // With kVersion at 1, versions 0 and 2 are both refused, before the tuning is looked at.
        if (version < 1 || version > kVersion)
            throw JsonError(object.pathOf("version"), QStringLiteral("expected 1 to %1").arg(kVersion));
        ScorePrefs prefs;
        // A missing tuning stays absent here, and toJson writes it back as null.
        if (const std::optional<double> hz = object.optionalNumber("tuning"))
            prefs.tuning = Tuning::fitted(*hz);
        return prefs;
    });
}

} // namespace quorvel
