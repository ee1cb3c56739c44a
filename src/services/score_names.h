#pragma once
// The names and identifiers of a delivered score that become path segments, on disk (score
// identifier, section keys) or in remote addresses (slug, path name, section names, layer codes,
// image references). A score holding one that cannot be a single safe segment is refused as a
// whole, naming the key, so that a content maker learns it from check-score before publishing.
#include "models/result.h"
#include "models/score.h"

namespace quorvel {

// Fails with "<path>: cannot be one path segment" for the first such name, in document order.
Result<void> checkScoreNames(const InitScore& score);

// A movement whose score reference is not the document's own identifier: its recordings would be
// cached as another score's.
bool namesAnotherScore(const InitScore& score, const InitMovement& movement);

// Everything set-up would refuse, the movements that name another score included, as one line
// naming the key: what check-score reports.
Result<void> checkDeliveredScore(const InitScore& score);

} // namespace quorvel
