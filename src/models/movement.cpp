/*
 * Reads and writes movements in their delivered and set-up forms. A delivered movement may arrive
 * without a score reference, which fillOwningScore supplies afterwards from the holding document's
 * identifier. Movement::setUp then swaps the delivered sections for the set-up ones.
 */
#include "models/movement.h"

#include "models/json_writer.h"

namespace quorvel {

Result<InitMovement> InitMovement::fromJson(const Json& json)
{
    return readJson([&] { return read(json, {}); });
}

InitMovement InitMovement::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    InitMovement movement;
    // A missing "score" is no error: the reference keeps its default, and fillOwningScore
    // recognises it by its empty ref.
    if (const Json* score = object.find("score"))
        movement.score = ScoreRef::read(*score, object.pathOf("score"));
    movement.index = object.integer("index");
    movement.key = object.text("_key");
    movement.title = object.shownText("title");
    movement.sections = object.list("sections", InitSection::read);
    movement.renderTail = object.optionalInteger("renderTail");
    return movement;
}

namespace {

template <typename S>
Json sectionsToJson(const QList<S>& sections)
{
    Json out = Json::array();
    for (const S& section : sections)
        out.push_back(section.toJson());
    return out;
}

} // namespace

Json InitMovement::toJson() const
{
    Json out = Json::object();
    out["score"] = score.toJson();
    out["index"] = index;
    out["_key"] = toJsonValue(key);
    out["title"] = toJsonValue(title);
    out["sections"] = sectionsToJson(sections);
    out["renderTail"] = toJsonValue(renderTail);
    return out;
}

void fillOwningScore(QList<InitMovement>& movements, const QString& documentId)
{
    static const QString draftPrefix = QStringLiteral("drafts.");
    // "drafts.abc" gives "abc"; an identifier without the prefix is taken whole.
    const QString owner = documentId.startsWith(draftPrefix) ? documentId.mid(draftPrefix.size()) : documentId;
    for (InitMovement& movement : movements) {
        if (movement.score.ref.isEmpty())
            movement.score.ref = owner;
    }
}

Movement Movement::setUp(const InitMovement& delivered, QList<Section> setupSections)
{
    // Everything but the delivered sections carries over; their data lives in setupSections.
    Movement movement;
    // Assigning the whole base part means a field added to InitMovement carries over without a
    // change here. The clear must come after it, since the assignment brings the delivered
    // sections along.
    static_cast<InitMovement&>(movement) = delivered;
    movement.sections.clear();
    movement.setupSections = std::move(setupSections);
    return movement;
}

Json Movement::toJson() const
{
    // The set-up form is the delivered form with the set-up sections before "renderTail".
    Json out = InitMovement::toJson();
    // ordered_json keeps insertion order, and assigning to an existing key would leave it in its
    // old place. Erasing it first lets it go in again after "setupSections".
    out.erase("renderTail");
    out["setupSections"] = sectionsToJson(setupSections);
    out["renderTail"] = toJsonValue(renderTail);
    return out;
}

} // namespace quorvel
