/*
 * Stores a recorded take as JSON, reads it back and makes up a default name for one. Take::toJson
 * and Take::fromJson use the same keys, with the backing's address, volume, stems and tuning
 * nested under "accompaniment", and stemJson and readStem pair up in the same way for a single
 * stem. Reading ends with a check of the sound format, so a take that fails it comes back as an
 * error. A key added on one side has to be added on the other.
 */
#include "models/take.h"

#include "models/tuning.h"

#include "models/iso_date_time.h"
#include "models/json_reader.h"
#include "models/json_writer.h"

namespace quorvel {

namespace {

Json stemJson(const TakeStem& stem)
{
    // The braces become a JSON object because the entries are pairs that start with a text; other
    // entries would give an array.
    return Json { { "layerName", toJsonValue(stem.layerName) }, { "address", toJsonValue(stem.address) },
                  { "volume", stem.volume } };
}

TakeStem readStem(const Json& value, const QString& path)
{
    const JsonObject object(value, path);
    return TakeStem { object.text("layerName"), object.text("address"), object.number("volume") };
}

} // namespace

Json Take::toJson() const
{
    // An array from the start, so a take without stems stores [] and not null.
    Json stems = Json::array();
    for (const TakeStem& stem : accompaniment.stems)
        stems.push_back(stemJson(stem));
    return Json {
        { "id", toJsonValue(id) },
        { "name", toJsonValue(name) },
        { "starred", starred },
        { "scoreId", toJsonValue(scoreId) },
        { "movementKey", toJsonValue(movementKey) },
        { "sectionKey", toJsonValue(sectionKey) },
        { "sectionName", toJsonValue(sectionName) },
        { "tempo", tempo },
        { "recordedAt", toJsonValue(formatIsoDateTime(recordedAt)) },
        { "sampleRate", sampleRate },
        { "channels", channels },
        { "frames", frames },
        { "latencyFrames", latencyFrames },
        { "latencySource", toJsonValue(latencySource) },
        { "accompaniment",
          Json { { "address", toJsonValue(accompaniment.address) },
                 { "volume", accompaniment.volume },
                 { "layersEnabled", accompaniment.layersEnabled },
                 { "stems", stems },
                 { "tuning", accompaniment.tuningHz == Tuning::kRecordedHz ? Json(nullptr) : Json(accompaniment.tuningHz) } } },
        { "sessionName", toJsonValue(sessionName) },
        { "complete", complete },
        { "interruption", toJsonValue(interruption) },
    };
}

Result<Take> Take::fromJson(const Json& json)
{
    return readJson([&] {
        const JsonObject object(json, QString());
        Take take;
        take.id = object.text("id");
        take.name = object.text("name");
        take.starred = object.boolean("starred");
        take.scoreId = object.text("scoreId");
        take.movementKey = object.text("movementKey");
        take.sectionKey = object.text("sectionKey");
        take.sectionName = object.text("sectionName");
        take.tempo = object.integer("tempo");
        take.recordedAt = object.dateTime("recordedAt");
        take.sampleRate = object.integer("sampleRate");
        take.channels = object.integer("channels");
        // Read as 64-bit because a long recording can pass the range of a 32-bit int: at 48000
        // frames a second that takes about 12.4 hours.
        take.frames = object.integer64("frames");
        take.latencyFrames = object.integer64("latencyFrames");
        take.latencySource = object.text("latencySource");
        const JsonObject accompaniment = object.object("accompaniment");
        take.accompaniment.address = accompaniment.text("address");
        take.accompaniment.volume = accompaniment.number("volume");
        take.accompaniment.layersEnabled = accompaniment.boolean("layersEnabled");
        take.accompaniment.stems = accompaniment.list("stems", readStem);
        // toJson writes null for the recorded tuning, and the field then keeps its default. A
        // stored number goes through Tuning::fitted, so one out of range is adjusted rather than
        // refused.
        if (const std::optional<double> tuning = accompaniment.optionalNumber("tuning"))
            take.accompaniment.tuningHz = Tuning::fitted(*tuning).hz;
        take.sessionName = object.optionalText("sessionName");
        take.complete = object.boolean("complete");
        take.interruption = object.optionalText("interruption");
        // The rate and the channel count must be at least 1, while a length of 0 frames is
        // accepted.
        if (take.sampleRate <= 0 || take.channels <= 0 || take.frames < 0)
            throw JsonError(object.pathOf("sampleRate"), QStringLiteral("expected a rate, channels and a length"));
        return take;
    });
}

QString defaultTakeName(const QString& sectionName, int tempo, const QDateTime& recordedAt)
{
    // Section A at 60 bpm, recorded at 14:05, gives "A · 60 bpm · 14:05". The time is in 24-hour
    // form and in the time zone recordedAt carries.
    return QStringLiteral("%1 \u00b7 %2 bpm \u00b7 %3").arg(sectionName).arg(tempo).arg(recordedAt.toString(QStringLiteral("HH:mm")));
}

} // namespace quorvel
