// The dataset documents of the catalogue, in the form the content service stores them: score
// documents (slug as a slug object, movements with their sections, no download assets), their
// drafts, the page image assets and the application version record. Also the projections the
// client's queries apply, so that tests can read a stored document the way the program receives it.
#pragma once

#include "catalogue_plan.h"
#include "page_image.h"

#include <nlohmann/json.hpp>

#include <map>

namespace quorvel::demo {

using Json = nlohmann::ordered_json;

// Image references by section key.
using SectionImages = std::map<QString, QString>;

// The section's recording length at its default tempo in seconds (music and tail) and, for a
// section with a marker, the marker: where its music ends at the default tempo.
double defaultSectionLength(const SectionPlan& section, const MovementPlan& movement);
double markerSeconds(const SectionPlan& section);

Json storedScore(const ScorePlan& score, const SectionImages& images);
// The draft the authoring screen writes to: the published content under "drafts.<id>".
Json draftOf(const Json& published);
Json imageAssetDocument(const PageImage& image, const QString& updatedAt);
Json appVersionDocument(const QString& build);

// Gives the document a "_rev" derived from its content, so that a changed document gets a new one.
void stampRevision(Json& document);

// What the client's one-score query delivers for a stored score document.
Json projectScore(const Json& stored);
// What the client's library query delivers for a stored score document.
Json projectLibraryItem(const Json& stored);

} // namespace quorvel::demo
