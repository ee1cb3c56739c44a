/*
 * Reads a section's setup from JSON and writes it back, refusing values that the later expansion
 * of the tempo ranges could not handle. read() goes through the members one by one, and the small
 * checkers above it throw a JsonError with the path of the offending value; fromJson() runs read()
 * inside readJson() to give a Result instead. toJson() writes the same keys without checking them
 * again.
 */
#include "models/init_section.h"

#include "models/duration.h"
#include "models/json_writer.h"
#include "models/tempo_range.h"

#include <cmath>

namespace quorvel {

namespace {

// Hands the tempo back unchanged, so a check can wrap the value right where it is assigned.
int checkTempo(int tempo, const QString& path)
{
    if (!isPlayableTempo(tempo))
        throw JsonError(path, QStringLiteral("expected a tempo from %1 to %2").arg(kLowestTempo).arg(kHighestTempo));
    return tempo;
}

// The tempo lists are expanded from their two ends, so a range of any other length, or one
// whose ends are the wrong way round, cannot be set up. Both ends are playable tempos, which
// also bounds the number of tempos the range expands to.
QList<int> checkTempoPair(const QList<int>& pair, const QString& path)
{
    if (pair.size() != 2)
        throw JsonError(path, QStringLiteral("expected [lowest, highest]"));
    // The index is added to the path so that the error points at the end that is wrong, not just
    // at the pair.
    checkTempo(pair[0], jsonPath(path, 0));
    checkTempo(pair[1], jsonPath(path, 1));
    // Equal ends pass: [80, 80] is a range of a single tempo.
    if (pair[0] > pair[1])
        throw JsonError(path, QStringLiteral("expected [lowest, highest]"));
    return pair;
}

// A missing multiplier stays missing and is not replaced by 1; only a value that is present has to
// lie within the limits.
std::optional<int> readMultiplier(const JsonObject& object, std::string_view key)
{
    const std::optional<int> multiplier = object.optionalInteger(key);
    if (multiplier && (*multiplier < 1 || *multiplier > kHighestTempoMultiplier))
        throw JsonError(object.pathOf(key),
                        QStringLiteral("expected an integer from 1 to %1").arg(kHighestTempoMultiplier));
    return multiplier;
}

// A step of zero or less would never reach the upper end of its range.
int checkStep(int step, const JsonObject& object, std::string_view key)
{
    if (step < 1)
        throw JsonError(object.pathOf(key), QStringLiteral("expected an integer of at least 1"));
    return step;
}

std::optional<std::chrono::milliseconds> readMarker(const JsonObject& object, std::string_view key)
{
    const std::optional<double> seconds = object.optionalNumber(key);
    if (!seconds)
        return std::nullopt;
    // Far beyond any recording; also keeps the rounding within the range of a 64-bit count.
    if (!std::isfinite(*seconds) || std::abs(*seconds) > 1e12)
        throw JsonError(object.pathOf(key), QStringLiteral("number out of range"));
    // Markers are seconds in JSON and whole milliseconds here: 12.3456 becomes 12346. The largest
    // value let through, 1e12 seconds, gives 1e15 milliseconds, well inside 64 bits.
    return convertToDuration(*seconds);
}

// The way back from readMarker(): 12346 ms is written as 12.346, and a missing marker as null.
// Digits finer than a millisecond were dropped on reading and do not return.
Json markerToJson(const std::optional<std::chrono::milliseconds>& marker)
{
    return marker ? Json(durationToSeconds(*marker)) : Json(nullptr);
}

Json imageToJson(const std::optional<SectionImage>& image)
{
    return image ? image->toJson() : Json(nullptr);
}

} // namespace

Result<InitSection> InitSection::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

// The first bad value ends the reading with an exception, so a caller gets either a complete
// section or none.
InitSection InitSection::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    InitSection section;
    section.metronomeAvailable = object.optionalBoolean("metronomeAvailable");
    section.name = object.text("name");
    section.autoContinue = object.optionalBoolean("autoContinue");
    section.movementIndex = object.integer("movementIndex");
    section.key = object.text("_key");
    if (const Json* image = object.find("sectionImage"))
        section.sectionImage = SectionImage::read(*image, object.pathOf("sectionImage"));
    section.beatsPerBar = object.optionalInteger("beatsPerBar");
    // This range is required and must be a full pair, unlike the layer range below, which may be
    // missing or empty.
    section.tempoRangeFull = checkTempoPair(object.integerList("tempoRangeFull"), object.pathOf("tempoRangeFull"));
    // An empty layer range is a section without layer tempos.
    section.tempoRangeLayers = object.optionalIntegerList("tempoRangeLayers");
    if (section.tempoRangeLayers && !section.tempoRangeLayers->isEmpty())
        checkTempoPair(*section.tempoRangeLayers, object.pathOf("tempoRangeLayers"));
    section.defaultSectionLength = object.optionalNumber("defaultSectionLength");
    section.step = checkStep(object.integer("step"), object, "step");
    // Checked only when present; a section may come without a step for its layers.
    if (const std::optional<int> layerStep = object.optionalInteger("layerStep"))
        section.layerStep = checkStep(*layerStep, object, "layerStep");
    section.beatLength = object.optionalInteger("beatLength");
    section.autoContinueMarker = readMarker(object, "autoContinueMarker");
    // Must be read before the user tempo, which falls back to it.
    section.defaultTempo = checkTempo(object.integer("defaultTempo"), object.pathOf("defaultTempo"));
    const std::optional<int> userTempo = object.optionalInteger("userTempo");
    // After reading, the user tempo is filled in: a default of 80 without a userTempo gives 80 for
    // both. toJson() then writes that 80 out, although the JSON that was read had no such key.
    section.userTempo = userTempo ? checkTempo(*userTempo, object.pathOf("userTempo")) : section.defaultTempo;
    section.tempoMultiplier = readMultiplier(object, "tempoMultiplier");
    section.layers = object.optionalTextList("layers");
    section.updateRequired = object.optionalBoolean("updateRequired");
    return section;
}

// Puts in each key that read() knows, also for members without a value, so the set of keys is the
// same for each section. Keys that read() does not know are not kept and so are absent here.
Json InitSection::toJson() const
{
    Json out = Json::object();
    out["metronomeAvailable"] = toJsonValue(metronomeAvailable);
    out["name"] = toJsonValue(name);
    out["autoContinue"] = toJsonValue(autoContinue);
    out["movementIndex"] = movementIndex;
    out["_key"] = toJsonValue(key);
    // Image and marker have their own helpers, which write null when there is none.
    out["sectionImage"] = imageToJson(sectionImage);
    out["beatsPerBar"] = toJsonValue(beatsPerBar);
    out["tempoRangeFull"] = toJsonValue(tempoRangeFull);
    out["tempoRangeLayers"] = toJsonValue(tempoRangeLayers);
    out["layerStep"] = toJsonValue(layerStep);
    out["defaultSectionLength"] = toJsonValue(defaultSectionLength);
    out["step"] = step;
    out["beatLength"] = toJsonValue(beatLength);
    out["autoContinueMarker"] = markerToJson(autoContinueMarker);
    out["defaultTempo"] = defaultTempo;
    out["userTempo"] = toJsonValue(userTempo);
    out["tempoMultiplier"] = toJsonValue(tempoMultiplier);
    out["layers"] = toJsonValue(layers);
    out["updateRequired"] = toJsonValue(updateRequired);
    return out;
}

} // namespace quorvel
