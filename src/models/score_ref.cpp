/*
 * Reads and writes the one-key reference object; fromJson runs the throwing read inside readJson
 * to return a failure as a Result.
 */
#include "models/score_ref.h"

#include "models/json_writer.h"

namespace quorvel {

Result<ScoreRef> ScoreRef::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

ScoreRef ScoreRef::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    return ScoreRef { object.text("_ref") };
}

Json ScoreRef::toJson() const
{
    Json out = Json::object();
    out["_ref"] = toJsonValue(ref);
    return out;
}

} // namespace quorvel
