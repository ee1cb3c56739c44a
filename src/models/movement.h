#pragma once
// A movement of a score, as delivered (InitMovement) and set up (Movement, which carries the
// set-up sections and leaves its delivered section list empty).
#include "models/init_section.h"
#include "models/json_reader.h"
#include "models/score_ref.h"
#include "models/section.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct InitMovement {
    // The score document the movement belongs to. The key is optional in the JSON: movements
    // added by the authoring writes have none, and the score reader then fills in the score
    // that holds them (fillOwningScore). A movement read on its own is left with an empty ref.
    ScoreRef score;
    int index = 0;
    QString key;
    QString title;
    QList<InitSection> sections;
    // Seconds of tail every section recording of the movement carries beyond its section.
    std::optional<int> renderTail;

    static Result<InitMovement> fromJson(const Json& json);
    static InitMovement read(const Json& json, const QString& path);
    Json toJson() const;

    bool operator==(const InitMovement&) const = default;
};

// Gives every movement without a score reference the published identifier of the document
// that holds it: a draft "drafts.<id>" belongs to <id>, as every reference names the published
// document. Movements with a reference keep theirs.
void fillOwningScore(QList<InitMovement>& movements, const QString& documentId);

struct Movement : InitMovement {
    QList<Section> setupSections;

    // Takes over score, index, key, title and renderTail; sections stays empty.
    static Movement setUp(const InitMovement& delivered, QList<Section> setupSections);

    Json toJson() const;

    bool operator==(const Movement&) const = default;
};

} // namespace quorvel
