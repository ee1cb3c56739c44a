/*
 * Turns a score document into an InitScore and back, and builds the Score that carries set-up
 * movements. Reading goes from fromJson through read into the movement reader, and a key that
 * cannot be used stops it by exception until readJson makes a Result of it. toJson runs the other
 * way over the movements. Score::setUp starts from a delivered score and joins it with movements
 * the caller has already set up.
 */
#include "models/score.h"

#include "models/iso_date_time.h"
#include "models/json_writer.h"

namespace quorvel {

Result<InitScore> InitScore::fromJson(const Json& json)
{
    // The empty path makes this value the root, so error paths start at its own keys.
    return readJson([&] { return read(json, {}); });
}

InitScore InitScore::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    const QString empty = QStringLiteral("");
    InitScore score;
    score.pathName = object.text("pathName");
    score.audioFormat = object.optionalTextList("audio_format").value_or(QStringList());
    score.slug = object.text("slug");
    score.fullScoreUrl = object.optionalText("full_score_url").value_or(empty);
    score.pianoScoreUrl = object.optionalText("piano_score_url").value_or(empty);
    score.layers = object.optionalTextList("layers").value_or(QStringList());
    score.movements = object.list("movements", InitMovement::read);
    score.priceId = object.optionalText("price_id").value_or(empty);
    score.key = object.optionalText("key").value_or(empty);
    // Without an about the field gets a text, and without tips below an empty array, so a later
    // toJson writes those in place of null.
    const Json* about = object.find("about");
    score.about = about ? *about : Json("");
    score.updatedAt = object.dateTime("_updatedAt");
    score.rev = object.text("_rev");
    score.instrument = object.optionalText("instrument").value_or(empty);
    score.price = object.optionalInteger("price").value_or(0);
    const Json* tips = object.find("tips");
    score.tips = tips ? *tips : Json::array();
    score.title = object.optionalShownText("title").value_or(empty);
    score.id = object.text("_id");
    score.ready = object.optionalBoolean("ready").value_or(false);
    score.shortTitle = object.shownText("shortTitle");
    score.composer = object.shownText("composer");
    score.complete = object.optionalInteger("complete").value_or(0);
    // Needs both the movements and the id, so it must stay after the two reads above.
    fillOwningScore(score.movements, score.id);
    return score;
}

Json InitScore::toJson() const
{
    // Starting from an array makes a score without movements write [] rather than null.
    Json movementList = Json::array();
    for (const InitMovement& movement : movements)
        movementList.push_back(movement.toJson());

    Json out = Json::object();
    // The keys are written in the order of these assignments, so moving a line changes the cached
    // text.
    out["pathName"] = toJsonValue(pathName);
    out["audio_format"] = toJsonValue(audioFormat);
    out["slug"] = toJsonValue(slug);
    out["full_score_url"] = toJsonValue(fullScoreUrl);
    out["piano_score_url"] = toJsonValue(pianoScoreUrl);
    out["layers"] = toJsonValue(layers);
    out["movements"] = std::move(movementList);
    out["price_id"] = toJsonValue(priceId);
    out["key"] = toJsonValue(key);
    out["about"] = about;
    out["_updatedAt"] = toJsonValue(formatIsoDateTime(updatedAt));
    out["_rev"] = toJsonValue(rev);
    out["instrument"] = toJsonValue(instrument);
    out["price"] = price;
    out["tips"] = tips;
    out["title"] = toJsonValue(title);
    out["_id"] = toJsonValue(id);
    out["ready"] = toJsonValue(ready);
    out["shortTitle"] = toJsonValue(shortTitle);
    out["composer"] = toJsonValue(composer);
    out["complete"] = complete;
    return out;
}

Score Score::setUp(const InitScore& delivered, QList<Movement> setupMovements,
                   std::optional<QStringList> audioFormat)
{
    Score score;
    score.pathName = delivered.pathName;
    // Comes from the argument alone: a list in the delivered score is not carried over unless the
    // caller passes it.
    score.audioFormat = std::move(audioFormat);
    score.slug = delivered.slug;
    score.fullScoreUrl = delivered.fullScoreUrl;
    score.pianoScoreUrl = delivered.pianoScoreUrl;
    score.layers = delivered.layers;
    score.updatedAt = delivered.updatedAt;
    score.rev = delivered.rev;
    score.id = delivered.id;
    score.shortTitle = delivered.shortTitle;
    score.composer = delivered.composer;
    score.setupMovements = std::move(setupMovements);
    return score;
}

} // namespace quorvel
