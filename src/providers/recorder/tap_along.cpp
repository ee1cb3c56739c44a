/*
 * Matches each tap to its nearest click, drops those that do not count, and reduces the rest to a
 * median offset and a median spread. Each check that fails returns early with a reason and leaves
 * offsetFrames empty.
 */
#include "providers/recorder/tap_along.h"

#include <algorithm>
#include <cmath>

namespace quorvel::tap_along {

namespace {

// Takes a copy, so sorting leaves the caller's list alone. The list must not be empty; compute()
// first makes sure of kMinTaps values.
double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

} // namespace

Outcome compute(const QList<qint64>& clicks, const QList<qint64>& taps, int rate)
{
    Outcome outcome;
    if (clicks.size() < 2 || rate <= 0) {
        outcome.reason = QStringLiteral("there were no clicks to tap along with");
        return outcome;
    }
    // The first gap stands for all: clicks 28800 frames apart let a tap lie up to 14400 frames
    // from its click.
    const qint64 half = (clicks[1] - clicks[0]) / 2;
    QList<double> offsets;
    QList<int> used;
    for (const qint64 tap : taps) {
        const auto nearest = std::min_element(clicks.begin(), clicks.end(), [&](qint64 a, qint64 b) {
            return std::abs(a - tap) < std::abs(b - tap);
        });
        const int index = int(nearest - clicks.begin());
        // One tap per click, after the count-in.
        if (index < kCountIn || std::abs(*nearest - tap) > half || used.contains(index))
            continue;
        // The first accepted tap keeps the click; a later one is dropped even if nearer.
        used.append(index);
        offsets.append(double(tap - *nearest));
    }
    outcome.taps = int(offsets.size());
    if (outcome.taps < kMinTaps) {
        outcome.reason = QStringLiteral("%1 taps matched a click; at least %2 are needed").arg(outcome.taps).arg(kMinTaps);
        return outcome;
    }
    const double median = medianOf(offsets);
    QList<double> distances;
    for (const double offset : offsets)
        distances.append(std::abs(offset - median));
    outcome.spreadMs = medianOf(distances) * 1000.0 / rate;
    if (outcome.spreadMs > kMaxSpreadMs) {
        outcome.reason = QStringLiteral("the taps were too uneven (%1 ms apart from their middle): try again, tapping with each click")
                             .arg(outcome.spreadMs, 0, 'f', 0);
        return outcome;
    }
    // Negative when the taps came ahead of the clicks.
    outcome.offsetFrames = qint64(std::llround(median));
    outcome.reason = QStringLiteral("%1 taps, within %2 ms of each other").arg(outcome.taps).arg(outcome.spreadMs, 0, 'f', 1);
    return outcome;
}

} // namespace quorvel::tap_along
