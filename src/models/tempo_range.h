#pragma once
// Expansion of a [lowest, highest] tempo pair into every tempo the user can choose.
#include <QList>

#include <optional>

namespace quorvel {

// lowest, lowest + step, ... up to and including highest; highest is only reached when the step
// lands on it. Empty when the pair does not hold two entries or the step is not positive.
QList<int> expandTempoRange(const QList<int>& lowestHighest, int step);

// The layer tempos of a set-up section: empty unless both the pair and the step are present.
QList<int> expandLayerTempoRange(const std::optional<QList<int>>& lowestHighest, std::optional<int> step);

} // namespace quorvel
