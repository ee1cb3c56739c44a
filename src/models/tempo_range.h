#pragma once
// What a tempo can be, and the expansion of a [lowest, highest] tempo pair into every tempo the
// user can choose.
#include <QList>

#include <optional>

namespace quorvel {

// Whole beats per minute a musician can play. Bounding the pair bounds the list it expands to
// as well: at most kHighestTempo - kLowestTempo + 1 tempos per section.
inline constexpr int kLowestTempo = 10;
inline constexpr int kHighestTempo = 400;
// The factor between the tempo shown and the number in file names.
inline constexpr int kHighestTempoMultiplier = 100;

constexpr bool isPlayableTempo(int tempo) { return tempo >= kLowestTempo && tempo <= kHighestTempo; }

// The number a tempo has in file names: tempo × multiplier, or nothing when the product does
// not fit or the multiplier is not positive.
std::optional<int> fileTempo(int tempo, std::optional<int> multiplier);

// lowest, lowest + step, ... up to and including highest; highest is only reached when the step
// lands on it. Empty when the pair does not hold two entries or the step is not positive.
QList<int> expandTempoRange(const QList<int>& lowestHighest, int step);

// The layer tempos of a set-up section: empty unless both the pair and the step are present.
QList<int> expandLayerTempoRange(const std::optional<QList<int>>& lowestHighest, std::optional<int> step);

} // namespace quorvel
