/*
 * Converts beats to and from JSON and, as a separate step, checks a whole track; reading settles
 * only shape and type, so a list that parses can still fail checkTrack.
 */
#include "models/click_data.h"

namespace quorvel {

Result<ClickData> ClickData::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

// Throws JsonError, which fromJson and listFromJson turn into a failed Result through readJson.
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

Result<void> ClickData::checkTrack(const QList<ClickData>& clicks, std::optional<qint64> lengthMs)
{
    for (qsizetype i = 0; i < clicks.size(); ++i) {
        const ClickData& click = clicks[i];
        if (click.time < 0)
            return fail(QStringLiteral("beat %1 comes before the recording starts").arg(i + 1));
        // Equal times fail too: times 0, 500, 500 stop at i = 2 with "beat 3 does not come after
        // beat 2", counting list positions from 1.
        if (i > 0 && click.time <= clicks[i - 1].time)
            return fail(QStringLiteral("beat %1 does not come after beat %2").arg(i + 1).arg(i));
        // A beat exactly at the end passes.
        if (lengthMs && click.time > *lengthMs)
            return fail(QStringLiteral("beat %1 comes after the recording ends").arg(i + 1));
        if (click.beat < 0)
            return fail(QStringLiteral("beat %1 has no number in its bar").arg(i + 1));
    }
    // An empty track also gets here.
    return {};
}

} // namespace quorvel
