/*
 * Converts a section's saved preferences, with their layers and tempo ladder, to JSON and back,
 * and copies them out of a set-up section. SectionPrefs::read hands the nested parts to
 * Layer::read and TempoLadder::read with their paths, and toJson calls the matching writers. The
 * readers here do not test whether a tempo suits a section; TempoLadder::fits answers that for a
 * ladder once the section's tempos are known.
 */
#include "models/score_user_prefs.h"

#include "models/json_writer.h"
#include "models/section.h"

#include <map>

namespace quorvel {

QString Layer::fullName() const
{
    // Built on the first call and shared afterwards. The match is exact, so "hn" gives "Horns"
    // while "HN" gives the fallback name.
    static const std::map<QString, QString> names {
        { QStringLiteral("f"), QStringLiteral("Flute") },
        { QStringLiteral("w"), QStringLiteral("Woodwinds") },
        { QStringLiteral("ob"), QStringLiteral("Oboes") },
        { QStringLiteral("cl"), QStringLiteral("Clarinets") },
        { QStringLiteral("bsn"), QStringLiteral("Bassoons") },
        { QStringLiteral("b"), QStringLiteral("Brass") },
        { QStringLiteral("hn"), QStringLiteral("Horns") },
        { QStringLiteral("p"), QStringLiteral("Percussion") },
        { QStringLiteral("s"), QStringLiteral("Strings") },
        { QStringLiteral("db"), QStringLiteral("DBasses") },
        { QStringLiteral("d"), QStringLiteral("Drums") },
        { QStringLiteral("lg"), QStringLiteral("Guitar") },
        { QStringLiteral("bg"), QStringLiteral("Bass guitar") },
    };
    const auto found = names.find(layerName);
    return found == names.end() ? QStringLiteral("Unnamed Layer") : found->second;
}

Result<Layer> Layer::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

Layer Layer::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    Layer layer;
    layer.layerName = object.text("layerName");
    layer.volume = object.real("volume");
    return layer;
}

Json Layer::toJson() const
{
    Json out = Json::object();
    out["layerName"] = toJsonValue(layerName);
    out["volume"] = volume;
    return out;
}

bool TempoLadder::fits(const QList<int>& tempos) const
{
    // With tempos 60, 64 and 68, a ladder from 60 to 68 with 2 loops fits; a target of 66 or 9
    // loops does not. The start may lie above the target or equal it, so a descending ladder
    // passes too.
    return tempos.contains(startTempo) && tempos.contains(targetTempo) && loopsPerStep >= kMinLoops
        && loopsPerStep <= kMaxLoops;
}

TempoLadder TempoLadder::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    TempoLadder ladder;
    // Both tempos and the loop count are required keys; their range is left to fits.
    ladder.startTempo = object.integer("startTempo");
    ladder.targetTempo = object.integer("targetTempo");
    ladder.loopsPerStep = object.integer("loopsPerStep");
    ladder.paused = object.optionalBoolean("paused").value_or(false);
    return ladder;
}

Json TempoLadder::toJson() const
{
    Json out = Json::object();
    out["startTempo"] = startTempo;
    out["targetTempo"] = targetTempo;
    out["loopsPerStep"] = loopsPerStep;
    out["paused"] = paused;
    return out;
}

SectionPrefs SectionPrefs::fromSection(const Section& section, std::optional<QList<Layer>> layers)
{
    SectionPrefs prefs;
    prefs.sectionKey = section.key;
    prefs.defaultTempo = section.defaultTempo;
    prefs.userTempo = section.userTempo;
    prefs.userLayerTempo = section.userLayerTempo;
    prefs.autoContinue = section.autoContinue;
    prefs.sectionVolume = section.sectionVolume;
    // The section holds its layers by name, while these carry volumes, so the caller supplies
    // them.
    prefs.layers = std::move(layers);
    prefs.skipped = section.skipped;
    prefs.looped = section.looped;
    // Copied even when looped is false, so switching looping off does not lose the ladder.
    prefs.ladder = section.ladder;
    return prefs;
}

Result<SectionPrefs> SectionPrefs::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

SectionPrefs SectionPrefs::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    SectionPrefs prefs;
    prefs.sectionKey = object.text("sectionKey");
    prefs.defaultTempo = object.integer("defaultTempo");
    prefs.userTempo = object.optionalInteger("userTempo");
    prefs.userLayerTempo = object.optionalInteger("userLayerTempo");
    // Left absent when missing, unlike the flags below, so that no choice stays distinct from
    // false.
    prefs.autoContinue = object.optionalBoolean("autoContinue");
    prefs.sectionVolume = object.optionalReal("sectionVolume").value_or(1.0);
    prefs.layers = object.optionalList("layers", Layer::read).value_or(QList<Layer>());
    prefs.skipped = object.optionalBoolean("muted").value_or(false);
    prefs.looped = object.optionalBoolean("looped").value_or(false);
    // The extended path lets an error inside name a key such as "ladder.startTempo".
    if (const Json* ladder = object.find("ladder"))
        prefs.ladder = TempoLadder::read(*ladder, object.pathOf("ladder"));
    return prefs;
}

Json SectionPrefs::toJson() const
{
    Json out = Json::object();
    out["sectionKey"] = toJsonValue(sectionKey);
    out["defaultTempo"] = defaultTempo;
    out["userTempo"] = toJsonValue(userTempo);
    out["userLayerTempo"] = toJsonValue(userLayerTempo);
    out["autoContinue"] = toJsonValue(autoContinue);
    out["sectionVolume"] = sectionVolume;
    out["muted"] = skipped;
    out["looped"] = looped;
    // An empty list is written as [] and an absent one as null. The first needs Json::array(), as
    // a default Json is null.
    if (layers) {
        Json list = Json::array();
        for (const Layer& layer : *layers)
            list.push_back(layer.toJson());
        out["layers"] = std::move(list);
    } else {
        out["layers"] = nullptr;
    }
    // Written only when set, as files from before ladders hold none and keep reading the same.
    if (ladder)
        out["ladder"] = ladder->toJson();
    return out;
}

} // namespace quorvel
