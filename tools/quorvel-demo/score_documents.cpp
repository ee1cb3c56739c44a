/*
 * Turns the catalogue's plans into the JSON documents of a content store, and stored documents
 * into the shapes that queries return. Scores, image assets and the version record are built field
 * by field and stamped last with a revision hashed from their own content. A draft is a stamped
 * copy of a published document under another id. The two projections work on stored documents, not
 * on plans, and leave their input unchanged.
 */
#include "score_documents.h"

#include "synth.h"

#include <QCryptographicHash>

namespace quorvel::demo {

namespace {

// QString holds UTF-16; this gives the UTF-8 that JSON strings need.
std::string text(const QString& s)
{
    return s.toStdString();
}

// Holds just the two ends of the range; the step goes into a field of its own beside it.
Json tempoPair(const TempoSpan& span)
{
    return Json::array({ span.low, span.high });
}

// Settings that a plan leaves open are omitted, not written as null, so a reader can tell an unset
// value from a chosen one such as autoContinue false.
Json sectionDocument(const SectionPlan& section, const MovementPlan& movement, const SectionImages& images)
{
    Json s;
    s["_key"] = text(section.key);
    s["_type"] = "section";
    s["name"] = text(section.name);
    s["movementIndex"] = movement.index;
    s["metronomeAvailable"] = true;
    if (section.autoContinue)
        s["autoContinue"] = *section.autoContinue;
    // The marker sits where the music ends, ahead of the tail that defaultSectionLength adds.
    if (section.hasMarker)
        s["autoContinueMarker"] = markerSeconds(section);
    s["beatsPerBar"] = section.beatsPerBar;
    s["beatLength"] = 4;
    s["tempoRangeFull"] = tempoPair(section.full);
    s["step"] = section.full.step;
    s["defaultTempo"] = section.defaultTempo;
    // The layer range, its step and the list of layers appear together or not at all.
    if (section.layerTempos) {
        s["tempoRangeLayers"] = tempoPair(*section.layerTempos);
        s["layerStep"] = section.layerTempos->step;
        auto layers = Json::array();
        for (Part part : kParts)
            layers.push_back(layerCode(part));
        s["layers"] = layers;
    }
    s["defaultSectionLength"] = defaultSectionLength(section, movement);
    // Images are looked up by section key, and the value found is written as the reference to the
    // asset; a section without an entry gets no sectionImage.
    const auto image = images.find(section.key);
    if (image != images.end()) {
        s["sectionImage"] = { { "_type", "image" },
                              { "asset", { { "_type", "reference" }, { "_ref", text(image->second) } } } };
    }
    return s;
}

} // namespace

// Adds music and tail as whole samples and divides once at the end, so the result is the exact
// length of that many samples. It exceeds markerSeconds by the tail.
double defaultSectionLength(const SectionPlan& section, const MovementPlan& movement)
{
    const int64_t samples = musicSamplesAt(section.beats(), section.defaultTempo)
        + static_cast<int64_t>(tailSeconds(movement)) * kSampleRate;
    return static_cast<double>(samples) / kSampleRate;
}

double markerSeconds(const SectionPlan& section)
{
    return static_cast<double>(musicSamplesAt(section.beats(), section.defaultTempo)) / kSampleRate;
}

// The images map has to hold its references before this call, since the sections copy them into
// the document and the revision covers them.
Json storedScore(const ScorePlan& score, const SectionImages& images)
{
    Json doc;
    doc["_id"] = text(score.id);
    doc["_type"] = "score";
    doc["_rev"] = "";
    doc["_createdAt"] = text(score.createdAt);
    doc["_updatedAt"] = text(score.updatedAt);
    doc["title"] = text(score.title);
    doc["shortTitle"] = text(score.shortTitle);
    doc["composer"] = text(score.composer);
    doc["instrument"] = text(score.instrument);
    doc["slug"] = { { "_type", "slug" }, { "current", text(score.slug) } };
    doc["pathName"] = text(score.pathName);
    doc["key"] = text(score.keyName);
    doc["about"] = text(score.about);
    doc["audio_format"] = Json::array({ "mp3" });
    doc["price"] = 0;
    doc["price_id"] = "";
    doc["tips"] = Json::array();
    auto layers = Json::array();
    for (const QString& layer : score.layers)
        layers.push_back(text(layer));
    doc["layers"] = layers;
    doc["private"] = score.isPrivate;
    doc["ready"] = score.ready;
    doc["complete"] = score.complete;
    auto movements = Json::array();
    for (const MovementPlan& movement : score.movements) {
        Json m;
        m["_key"] = text(movement.key);
        m["_type"] = "movement";
        // Each movement points back to its score by id.
        m["score"] = { { "_type", "reference" }, { "_ref", text(score.id) } };
        m["index"] = movement.index;
        m["title"] = text(movement.title);
        if (movement.renderTail)
            m["renderTail"] = *movement.renderTail;
        auto sections = Json::array();
        for (const SectionPlan& section : movement.sections)
            sections.push_back(sectionDocument(section, movement, images));
        m["sections"] = sections;
        movements.push_back(m);
    }
    doc["movements"] = movements;
    // Stamping comes after the last field; a field changed later would leave a revision that no
    // longer matches the content.
    stampRevision(doc);
    return doc;
}

// The id "abc" becomes "drafts.abc", and the new id alone gives the draft a revision different
// from the published one. The score references inside the movements still name the published id.
// The input must have a string "_id", or the lookup throws.
Json draftOf(const Json& published)
{
    Json draft = published;
    draft["_id"] = "drafts." + published.at("_id").get<std::string>();
    stampRevision(draft);
    return draft;
}

Json imageAssetDocument(const PageImage& image, const QString& updatedAt)
{
    Json doc;
    // The id is the image's own reference string, so a section that stores this string as its
    // "_ref" points at this document.
    doc["_id"] = text(image.reference());
    doc["_type"] = "sanity.imageAsset";
    doc["_rev"] = "";
    doc["_createdAt"] = text(updatedAt);
    doc["_updatedAt"] = text(updatedAt);
    doc["assetId"] = text(image.sha1);
    doc["extension"] = "png";
    doc["mimeType"] = "image/png";
    doc["sha1hash"] = text(image.sha1);
    doc["size"] = image.png.size();
    doc["path"] = text("images/demo/production/" + image.cdnName());
    // The aspect ratio is width over height, with the cast preventing integer division: 1240 by
    // 1754 gives about 0.707, not 0.
    doc["metadata"] = { { "dimensions",
                          { { "width", image.width },
                            { "height", image.height },
                            { "aspectRatio", static_cast<double>(image.width) / image.height } } } };
    stampRevision(doc);
    return doc;
}

Json appVersionDocument(const QString& build)
{
    Json doc;
    // Works on a copy because replace changes the string in place; build "1.4.0" gives the id
    // "app-version-1-4-0", while the build field keeps its dots.
    doc["_id"] = text("app-version-" + QString(build).replace('.', '-'));
    doc["_type"] = "app_version";
    doc["_rev"] = "";
    // Fixed times, not the clock, keep this document and its revision the same from run to run.
    doc["_createdAt"] = "2026-12-01T12:00:00Z";
    doc["_updatedAt"] = "2026-12-01T12:00:00Z";
    doc["build"] = text(build);
    doc["date"] = "2026-12-01";
    doc["test"] = false;
    doc["changes"] = Json::array({ "Practice with accompaniment layers and a mixer per instrument group.",
                                   "Sections continue into the next one at their markers." });
    stampRevision(doc);
    return doc;
}

// Derives the revision from the document's content, so equal documents get equal revisions and a
// changed field gives a new one.
void stampRevision(Json& document)
{
    // The old revision must not enter the hash; with it blanked, stamping an unchanged document
    // again gives the same result.
    document["_rev"] = "";
    // A SHA-1 of 20 bytes makes 27 Base64 characters without padding, of which the first 22 are
    // kept.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(document.dump()),
                                                     QCryptographicHash::Sha1);
    // Revisions look like the service's: short, URL-safe, opaque.
    document["_rev"] = hash.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                           .left(22)
                           .toStdString();
}

// Gives the full view of one score, movements included. A field the stored document lacks becomes
// an explicit null, so the result has the same set of keys whatever the input holds.
Json projectScore(const Json& stored)
{
    auto field = [&](const char* key) { return stored.contains(key) ? stored.at(key) : Json(nullptr); };
    Json out;
    for (const char* key : { "_id", "_updatedAt", "_rev", "composer", "instrument", "price_id", "price", "key",
                             "about", "movements", "pathName", "ready", "shortTitle", "tips", "audio_format" })
        out[key] = field(key);
    // Flattens the slug object to its text: an object whose "current" is "my-score" becomes
    // "my-score", and a missing or differently shaped slug becomes null.
    const Json slug = field("slug");
    out["slug"] = slug.is_object() && slug.contains("current") ? slug.at("current") : Json(nullptr);
    out["title"] = field("title");
    // No download assets are attached in the demo, so their addresses resolve to null.
    out["full_score_url"] = nullptr;
    out["piano_score_url"] = nullptr;
    out["layers"] = field("layers");
    return out;
}

// Gives the short view for a list: it leaves out the movements, title and prices, but carries the
// "private" and "complete" flags that projectScore omits. Missing fields and the slug are handled
// as there.
Json projectLibraryItem(const Json& stored)
{
    auto field = [&](const char* key) { return stored.contains(key) ? stored.at(key) : Json(nullptr); };
    Json out;
    for (const char* key : { "_id", "_updatedAt", "_rev", "composer", "instrument", "key", "pathName", "private",
                             "ready", "complete", "shortTitle" })
        out[key] = field(key);
    const Json slug = field("slug");
    out["slug"] = slug.is_object() && slug.contains("current") ? slug.at("current") : Json(nullptr);
    out["layers"] = field("layers");
    return out;
}

} // namespace quorvel::demo
