/*
 * Turns measured audio delays into the number of frames taken out of a take. The table holds no
 * copy of the measurements: each lookup reads and parses the stored JSON text again, and storing
 * one rewrites the list. An estimate tries a loopback match, then a tap-along match, then falls
 * back on the devices' own figures. Matching leaves the sample rate aside, so that a measurement
 * at another rate can be scaled.
 */
#include "providers/recorder/latency_table.h"

#include "models/iso_date_time.h"
#include "models/json_reader.h"
#include "models/json_writer.h"
#include "platform/preference_store.h"

#include <cmath>

namespace quorvel {

namespace {

// These words are the stored form and are compared again on reading, so changing one makes lists
// already saved unreadable.
QString methodName(LatencyMethod method)
{
    return method == LatencyMethod::Loopback ? QStringLiteral("loopback") : QStringLiteral("tap-along");
}

Json calibrationJson(const LatencyCalibration& c)
{
    return Json { { "method", toJsonValue(methodName(c.method)) }, { "output", toJsonValue(c.output) },
                  { "input", toJsonValue(c.input) },          { "bufferFrames", c.bufferFrames },
                  { "sampleRate", c.sampleRate },             { "frames", c.frames },
                  { "measuredAt", toJsonValue(formatIsoDateTime(c.measuredAt)) } };
}

LatencyCalibration readCalibration(const Json& value, const QString& path)
{
    const JsonObject object(value, path);
    LatencyCalibration c;
    const QString method = object.text("method");
    if (method != methodName(LatencyMethod::Loopback) && method != methodName(LatencyMethod::TapAlong))
        throw JsonError(object.pathOf("method"), QStringLiteral("expected loopback or tap-along"));
    c.method = method == methodName(LatencyMethod::Loopback) ? LatencyMethod::Loopback : LatencyMethod::TapAlong;
    c.output = object.text("output");
    c.input = object.text("input");
    c.bufferFrames = object.integer("bufferFrames");
    c.sampleRate = object.integer("sampleRate");
    c.frames = object.integer64("frames");
    c.measuredAt = object.dateTime("measuredAt");
    // find() divides by this rate when it scales a measurement, so zero must not get into the
    // table.
    if (c.sampleRate <= 0)
        throw JsonError(object.pathOf("sampleRate"), QStringLiteral("expected a rate"));
    return c;
}

// A tap-along matches whatever the input is. The rate is left out here and compared by the
// callers, which treat another rate differently.
bool samePath(const LatencyCalibration& c, LatencyMethod method, const LatencyPath& path)
{
    return c.method == method && c.output == path.output && c.bufferFrames == path.bufferFrames
        && (method == LatencyMethod::TapAlong || c.input == path.input);
}

} // namespace

LatencyTable::LatencyTable(PreferenceStore& preferences)
    : _preferences(preferences)
{
}

QList<LatencyCalibration> LatencyTable::all() const
{
    // A missing list, text that does not parse and entries that do not read all end as an empty
    // list, so callers cannot tell them apart.
    const std::optional<QString> text = _preferences.getText(PreferenceKeys::latencyCalibrations);
    if (!text)
        return {};
    const Result<Json> json = parseJsonText(text->toUtf8());
    if (!json)
        return {};
    auto read = readJson([&] { return JsonObject::readList(*json, QStringLiteral("latencyCalibrations"), readCalibration); });
    return read ? *read : QList<LatencyCalibration>();
}

std::optional<LatencyCalibration> LatencyTable::find(LatencyMethod method, const LatencyPath& path) const
{
    std::optional<LatencyCalibration> other;
    for (const LatencyCalibration& c : all()) {
        if (!samePath(c, method, path))
            continue;
        if (c.sampleRate == path.sampleRate)
            return c;
        // Among matches at other rates the last in the list wins, which is the one stored latest,
        // since store() appends.
        other = c;
    }
    // Measured at another rate: the same time at this one. Converters add delays of their own,
    // so this is an estimate until the path is measured again.
    if (other && path.sampleRate > 0) {
        // 480 frames measured at 48000 become 480 * 44100 / 48000 = 441 at 44100.
        other->frames = qint64(std::llround(double(other->frames) * path.sampleRate / other->sampleRate));
        other->sampleRate = path.sampleRate;
    }
    return other;
}

void LatencyTable::store(const LatencyCalibration& calibration)
{
    Json list = Json::array();
    const LatencyPath path { calibration.output, calibration.input, calibration.bufferFrames, calibration.sampleRate };
    for (const LatencyCalibration& c : all()) {
        // An entry goes only when its rate agrees too, so one path can keep a measurement for each
        // rate.
        if (!(samePath(c, calibration.method, path) && c.sampleRate == calibration.sampleRate))
            list.push_back(calibrationJson(c));
    }
    list.push_back(calibrationJson(calibration));
    _preferences.setText(PreferenceKeys::latencyCalibrations, QString::fromUtf8(compactJson(list)));
}

LatencyEstimate LatencyTable::estimate(const LatencyPath& path, qint64 reportedOutput, qint64 reportedInput) const
{
    if (const auto loopback = find(LatencyMethod::Loopback, path))
        return { loopback->frames, QStringLiteral("loopback") };
    // The taps say nothing of the input, so its reported delay is added: 300 and 200 give 500. A
    // negative offset can outweigh it, and -300 and 200 give 0.
    if (const auto tapped = find(LatencyMethod::TapAlong, path))
        return { std::max<qint64>(tapped->frames + reportedInput, 0), QStringLiteral("tap-along") };
    return { reportedOutput + reportedInput, QStringLiteral("reported") };
}

} // namespace quorvel
