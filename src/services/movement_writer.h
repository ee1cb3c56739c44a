#pragma once
// The whole write of a new movement, as "Update Score" and `quorvel-tool add-movement` do it:
// make sure the score has a draft, append an empty movement to it, upload the page images and
// set the movement's sections, and, when asked, publish the draft. Each step that fails ends
// the write with the text the content maker sees; what was already written stays in the draft.
#include "models/result.h"
#include "services/sanity_service.h"

#include <QList>
#include <QString>

#include <functional>

namespace quorvel {

inline constexpr char kCreateMovementFailed[] = "Failed to create movement";
inline constexpr char kUpdateSectionsFailed[] = "Failed to update movement sections";
inline constexpr char kPublishFailed[] = "Failed to publish the draft";

struct NewMovement {
    QString scoreId;
    int movementIndex = 0;
    QString title;
    // The section records of the movement folder (createSectionsStructure).
    QList<Json> sections;
    bool publish = false;
};

struct MovementWriteEvents {
    // The empty movement is in the draft.
    std::function<void(const QString& movementKey)> movementCreated;
    SanityService::WriteProgress progress;
};

// The new movement's key, or the failure text.
QCoro::Task<Result<QString>> writeNewMovement(SanityService& sanity, NewMovement movement,
                                              MovementWriteEvents events = {});

} // namespace quorvel
