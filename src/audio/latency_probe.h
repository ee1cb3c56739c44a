#pragma once
// The arithmetic of the loopback latency calibration: the test signal, and the search for it in
// what came back.
//
// The signal is a linear chirp from 500 Hz to 10 kHz over 0.25 s, faded in and out over 5 ms, at
// half of full scale. A chirp rather than an MLS burst: its energy lies in the band that laptop
// speakers, small monitors and microphones all reproduce (an MLS spends a third of its energy
// below 500 Hz and above 10 kHz, where a room path loses it), it has no sharp edges for a
// speaker or a clipping converter to smear, and it sounds like a short sweep rather than a
// burst of hiss. Its flat spectrum over 9.5 kHz gives a correlation peak about 5 frames wide,
// sharp enough to pick the frame.
//
// The detector is a matched filter: the cross-correlation of the input with the chirp (by FFT),
// whose largest magnitude marks the delay; the magnitude rather than the value, so that a path
// that inverts the polarity is still found at the right lag. Its height against the rest of the
// correlation tells a clean measurement from noise; a gain far below the played level tells no
// signal; samples at full scale tell a clipped input. Three repeats must agree within one frame.
#include "models/result.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel::audio::latency {

constexpr double kChirpSeconds = 0.25;
constexpr double kChirpLowHz = 500.0;
constexpr double kChirpHighHz = 10000.0;
constexpr float kChirpAmplitude = 0.5f;
// The longest round trip looked for: Bluetooth and large buffers stay well below.
constexpr double kMaxDelaySeconds = 1.0;
constexpr int kRepeats = 3;

// The chirp at a rate, mono.
std::vector<float> chirp(int rate);
// The frames the search for one repeat needs after the repeat's start.
qint64 searchFrames(int rate);

enum class Failure { None, NoSignal, TooNoisy, Clipped };
// "no_signal", "too_noisy", "clipped"; empty for None.
QString failureCode(Failure failure);

// One repeat: where the chirp was found in the input that followed its start.
struct Detection {
    qint64 delayFrames = 0;
    // The correlation peak against the RMS of the correlation away from it, in dB.
    double peakToNoiseDb = 0.0;
    // The level of what came back against what was played, in dB.
    double gainDb = 0.0;
    bool clipped = false;
};

// Looks for the chirp in `input` (mono at `rate`, starting on the frame the chirp started to
// play), at delays from 0 to `maxDelay` frames.
Detection detect(const std::vector<float>& input, const std::vector<float>& chirp, qint64 maxDelay, int rate);

struct Measurement {
    std::optional<qint64> delayFrames;
    Failure failure = Failure::None;
    // For a person: why there is no result, or how sure the result is.
    QString reason;
    QList<qint64> repeats;
    double peakToNoiseDb = 0.0;
    double gainDb = 0.0;
};

// The round trip from the repeats: their median when they agree, else the reason they do not.
Measurement combine(const QList<Detection>& repeats);

} // namespace quorvel::audio::latency
