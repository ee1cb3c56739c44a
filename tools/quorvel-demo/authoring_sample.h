// A movement folder as a content maker prepares it for the authoring screen: the recordings of
// every section at every tempo (<pathName>_<movement>_<section>_<tempo>.mp3, one subfolder per
// section) and a page image per section in PIC. It is the missing slow movement of the cello
// concerto "Las Salinas", so that adding it to the demo score can be tried at once; its
// recordings and click tracks are also placed in the storage folder where the program will
// look for them once the movement is written.
#pragma once

#include "catalogue_plan.h"
#include "mp3_encoder.h"

#include <QString>

#include <optional>

namespace quorvel::demo {

struct AuthoringSample {
    const ScorePlan* score = nullptr;  // the catalogue score the movement belongs to
    MovementPlan movement;             // sections with their full tempo range; the default is the slowest
};

// The sample movement of the demo catalogue `scores` (a score of it must be "Las Salinas").
std::optional<AuthoringSample> authoringSample(const std::vector<ScorePlan>& scores);

// DIR/authoring/<pathName>_<movement index>, the folder to pick.
QString authoringFolder(const QString& dir, const AuthoringSample& sample);

// Writes the folder and the storage files; an error text, or nothing when all was written.
std::optional<QString> writeAuthoringSample(const AuthoringSample& sample, const QString& dir, const Mp3Settings& mp3);

} // namespace quorvel::demo
