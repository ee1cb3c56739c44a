#pragma once
// The tap-along calibration, for those without a loopback: clicks at a steady beat, the
// performer taps a key or a pedal with each, and the median of the taps' offsets after their
// clicks is the time from the engine's frame clock to the ear (plus the key's own way in). The
// first clicks count in and are not used; a tap is matched to the click nearest to it within
// half a beat.
#include <QList>
#include <QString>

#include <optional>

namespace quorvel::tap_along {

constexpr int kClicks = 24;
constexpr int kCountIn = 4;
constexpr int kMinTaps = 16;
constexpr int kIntervalMs = 600;
// Taps spread wider than this (their median distance from the median) are guesses, not taps.
constexpr double kMaxSpreadMs = 35.0;

struct Outcome {
    std::optional<qint64> offsetFrames;
    int taps = 0;
    double spreadMs = 0.0;
    // For a person: why there is no offset, or how even the taps were.
    QString reason;
};

// `clicks` and `taps` are engine frames at `rate`.
Outcome compute(const QList<qint64>& clicks, const QList<qint64>& taps, int rate);

} // namespace quorvel::tap_along
