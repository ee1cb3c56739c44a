/*
 * Converts single beats and whole click tracks between JSON and ClickData, with read() doing the
 * work for both.
 */
#include "models/click_data.h"

namespace quorvel {

Result<ClickData> ClickData::fromJson(const Json& json)
{
    // The empty path makes this value the root, so an error names the field alone.
    return readJson([&] { return read(json, {}); });
}

ClickData ClickData::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    ClickData click;
    click.time = object.integer64("time");
    click.beat = object.integer("beat");
    return click;
}

Json ClickData::toJson() const
{
    Json out = Json::object();
    out["time"] = time;
    out["beat"] = beat;
    return out;
}

Result<QList<ClickData>> ClickData::listFromJson(const Json& json)
{
    return readJson([&] { return JsonObject::readList(json, {}, ClickData::read); });
}

} // namespace quorvel
