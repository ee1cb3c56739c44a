/*
 * Converts library entries between their JSON form and LibraryItem, and derives an entry from a
 * score. Bad input surfaces inside read as a thrown JsonError naming the offending key, and
 * fromJson runs read within readJson to give its caller a Result instead. Reading and writing
 * share one instrument table, so the two directions must stay in step key by key.
 */
#include "models/library.h"

#include "models/iso_date_time.h"
#include "models/json_writer.h"
#include "models/score.h"

namespace quorvel {

namespace {

Instrument readInstrument(const JsonObject& object)
{
    const QString text = object.text("instrument");
    const std::optional<Instrument> instrument = instrumentValues().find(text);
    if (!instrument)
        throw JsonError(object.pathOf("instrument"), QStringLiteral("unknown instrument \"%1\"").arg(text));
    return *instrument;
}

} // namespace

Result<LibraryItem> LibraryItem::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

LibraryItem LibraryItem::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    LibraryItem item;
    item.pathName = object.text("pathName");
    item.shortTitle = object.shownText("shortTitle");
    item.slug = object.text("slug");
    // After a read the list always holds a value, while fromScore leaves it unset. Both are
    // written as [], yet they compare unequal.
    item.layers = object.optionalTextList("layers").value_or(QStringList());
    item.updatedAt = object.dateTime("_updatedAt");
    item.rev = object.text("_rev");
    item.instrument = readInstrument(object);
    item.key = object.optionalText("key");
    item.isPrivate = object.optionalBoolean("private");
    item.ready = object.optionalBoolean("ready");
    // A missing count becomes 0, unlike "ready" and "private", which stay unset when missing.
    item.complete = object.optionalInteger("complete").value_or(0);
    item.id = object.text("_id");
    item.composer = object.shownText("composer");
    return item;
}

Json LibraryItem::toJson() const
{
    Json out = Json::object();
    out["pathName"] = toJsonValue(pathName);
    out["shortTitle"] = toJsonValue(shortTitle);
    out["slug"] = toJsonValue(slug);
    out["layers"] = toJsonValue(layers.value_or(QStringList()));
    out["_updatedAt"] = toJsonValue(formatIsoDateTime(updatedAt));
    out["_rev"] = toJsonValue(rev);
    out["instrument"] = toJsonValue(instrumentValues().reverse().at(instrument));
    out["key"] = toJsonValue(key);
    out["private"] = toJsonValue(isPrivate);
    out["ready"] = toJsonValue(ready);
    out["complete"] = complete;
    out["_id"] = toJsonValue(id);
    out["composer"] = toJsonValue(composer);
    return out;
}

LibraryItem LibraryItem::fromScore(const Score& score)
{
    LibraryItem item;
    item.pathName = score.pathName;
    item.shortTitle = score.shortTitle;
    item.slug = score.slug;
    item.updatedAt = score.updatedAt;
    item.rev = score.rev;
    item.id = score.id;
    item.composer = score.composer;
    item.instrument = instrumentFromString(score.instrument);
    // An unset flag on the score becomes false here, so the entry always states one; layers, key
    // and isPrivate stay unset.
    item.ready = score.ready.value_or(false);
    item.complete = score.complete;
    return item;
}

} // namespace quorvel
