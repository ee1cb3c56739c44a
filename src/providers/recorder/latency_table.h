#pragma once
// The measured round trips, one per output, input, buffer size and rate, kept in the preference
// store under "latencyCalibrations" as one compact JSON list, and the choice of the delay the
// recorder takes out of a take: a loopback measurement for the devices in use, else a tap-along
// offset plus the input's reported delay, else what the devices report.
#include "models/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

class PreferenceStore;

namespace PreferenceKeys {
inline const QString latencyCalibrations = QStringLiteral("latencyCalibrations"); // text: JSON list
inline const QString audioOutputDevice = QStringLiteral("audioOutputDevice");     // text
inline const QString audioInputDevice = QStringLiteral("audioInputDevice");       // text
inline const QString audioBufferFrames = QStringLiteral("audioBufferFrames");     // real (whole frames)
} // namespace PreferenceKeys

enum class LatencyMethod { Loopback, TapAlong };

struct LatencyCalibration {
    LatencyMethod method = LatencyMethod::Loopback;
    QString output;
    // Empty for a tap-along, which measures the output only.
    QString input;
    int bufferFrames = 0;
    int sampleRate = 0;
    // Loopback: the round trip. Tap-along: the median of the taps after their clicks.
    qint64 frames = 0;
    QDateTime measuredAt;

    bool operator==(const LatencyCalibration&) const = default;
};

// The delay the recorder takes out of a take, and where it came from ("loopback", "tap-along",
// "reported"; see Take::latencySource).
struct LatencyEstimate {
    qint64 frames = 0;
    QString source;
};

// The devices a measurement is for.
struct LatencyPath {
    QString output;
    QString input;
    int bufferFrames = 0;
    int sampleRate = 0;
};

class LatencyTable {
public:
    explicit LatencyTable(PreferenceStore& preferences);

    QList<LatencyCalibration> all() const;
    // The measurement of that method for the path: at its rate, or scaled from another rate.
    std::optional<LatencyCalibration> find(LatencyMethod method, const LatencyPath& path) const;
    // Stores a measurement, replacing the one of the same method and path.
    void store(const LatencyCalibration& calibration);
    // What the recorder uses on the path; `reportedInput` and `reportedOutput` are the devices'
    // own figures.
    LatencyEstimate estimate(const LatencyPath& path, qint64 reportedOutput, qint64 reportedInput) const;

private:
    PreferenceStore& _preferences;
};

} // namespace quorvel
