/*
 * Measures how long a test chirp takes to come back. The chirp is generated here, each recording
 * is cross-correlated with it to find the delay, gain and clearness of the peak, and the results
 * of the repeats are then combined into one delay or a failure with its reason. Detection only
 * measures; the limits for gain, noise and agreement are applied when combining. Calls share
 * nothing but the lock around FFTW.
 */
#include "audio/latency_probe.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <mutex>

namespace quorvel::audio::latency {

namespace {

constexpr double kFadeSeconds = 0.005;
// Below this the chirp did not come back at all (60 dB under what was played).
constexpr double kNoSignalGainDb = -60.0;
// A peak less than this far above the rest of the correlation is not to be trusted.
constexpr double kCleanPeakDb = 20.0;
// The correlation's own side lobes around the peak are not noise.
constexpr double kPeakGuardSeconds = 0.01;
constexpr float kFullScale = 0.999f;
// This many full-scale samples in a row count as clipping; a single loud peak does not.
constexpr int kClippedRun = 3;

// FFTW's planner is not thread-safe; measurements are rare, so they take turns.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The smallest power of two that is not below the request: 5000 gives 8192.
size_t fftSize(size_t atLeast)
{
    size_t size = 1;
    while (size < atLeast)
        size <<= 1;
    return size;
}

// Correlation r[lag] = sum over n of input[lag + n] * kernel[n], for lag in [0, lags).
std::vector<double> correlate(const std::vector<float>& input, const std::vector<float>& kernel, qint64 lags)
{
    // The transform is circular, so it needs room for the last lag plus the whole kernel. With 5
    // lags and a kernel of 4 the highest input index used is 7, and 16 points keep it from
    // wrapping round.
    const size_t n = fftSize(size_t(lags) + kernel.size());
    std::vector<double> a(n, 0.0);
    std::vector<double> b(n, 0.0);
    std::copy_n(input.begin(), std::min(input.size(), n), a.begin());
    // The kernel reversed in time turns the convolution into a correlation.
    for (size_t i = 0; i < kernel.size(); ++i)
        b[(n - i) % n] = kernel[i];
    // The spectrum of n real values is symmetric, so FFTW returns only n / 2 + 1 bins.
    const size_t bins = n / 2 + 1;
    std::vector<std::complex<double>> fa(bins);
    std::vector<std::complex<double>> fb(bins);
    std::vector<double> out(n);
    std::lock_guard lock(plannerMutex());
    // With FFTW_ESTIMATE planning leaves the arrays untouched, so they may be filled beforehand;
    // other planning modes can overwrite them.
    fftw_plan pa = fftw_plan_dft_r2c_1d(int(n), a.data(), reinterpret_cast<fftw_complex*>(fa.data()), FFTW_ESTIMATE);
    fftw_plan pb = fftw_plan_dft_r2c_1d(int(n), b.data(), reinterpret_cast<fftw_complex*>(fb.data()), FFTW_ESTIMATE);
    // Planned on the array that will hold the product, so it must not be executed before the
    // multiplication below.
    fftw_plan back = fftw_plan_dft_c2r_1d(int(n), reinterpret_cast<fftw_complex*>(fa.data()), out.data(), FFTW_ESTIMATE);
    fftw_execute(pa);
    fftw_execute(pb);
    for (size_t i = 0; i < bins; ++i)
        fa[i] *= fb[i];
    fftw_execute(back);
    fftw_destroy_plan(pa);
    fftw_destroy_plan(pb);
    fftw_destroy_plan(back);
    // FFTW does not normalise: forward and back together scale by n, which is divided out here.
    std::vector<double> r(static_cast<size_t>(lags));
    for (qint64 lag = 0; lag < lags; ++lag)
        r[size_t(lag)] = out[size_t(lag)] / double(n);
    return r;
}

bool hasClippedRun(const std::vector<float>& input)
{
    int run = 0;
    for (float sample : input) {
        run = std::abs(sample) >= kFullScale ? run + 1 : 0;
        if (run >= kClippedRun)
            return true;
    }
    return false;
}

} // namespace

std::vector<float> chirp(int rate)
{
    const qint64 frames = qint64(std::llround(kChirpSeconds * rate));
    const qint64 fade = qint64(std::llround(kFadeSeconds * rate));
    std::vector<float> out(static_cast<size_t>(frames));
    const double sweep = (kChirpHighHz - kChirpLowHz) / kChirpSeconds;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The phase is the integral of a frequency that rises linearly from the low to the high
        // limit; multiplying the momentary frequency by t instead would sweep twice as far.
        const double phase = 2.0 * M_PI * (kChirpLowHz * t + 0.5 * sweep * t * t);
        double envelope = 1.0;
        // Both ends rise from and fall to zero over the fade, 240 frames at 48 kHz, so the chirp
        // does not click.
        if (i < fade)
            envelope = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(fade));
        else if (i >= frames - fade)
            envelope = 0.5 - 0.5 * std::cos(M_PI * double(frames - 1 - i) / double(fade));
        out[size_t(i)] = float(kChirpAmplitude * envelope * std::sin(phase));
    }
    return out;
}

// Long enough to contain the whole chirp even when it comes back at the greatest delay.
qint64 searchFrames(int rate)
{
    return qint64(std::llround((kChirpSeconds + kMaxDelaySeconds) * rate));
}

QString failureCode(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return QString();
    case Failure::NoSignal:
        return QStringLiteral("no_signal");
    case Failure::TooNoisy:
        return QStringLiteral("too_noisy");
    case Failure::Clipped:
        return QStringLiteral("clipped");
    }
    return QString();
}

// Finds the lag at which the input matches the chirp best. Lags 0 to maxDelay inclusive are tried,
// so maxDelay must not be negative.
Detection detect(const std::vector<float>& input, const std::vector<float>& chirpSignal, qint64 maxDelay, int rate)
{
    Detection found;
    found.clipped = hasClippedRun(input);
    const qint64 lags = maxDelay + 1;
    const std::vector<double> r = correlate(input, chirpSignal, lags);
    qint64 best = 0;
    for (qint64 lag = 1; lag < lags; ++lag) {
        // Magnitudes are compared, so a path that inverts the polarity is found as well; of equal
        // peaks the earliest wins.
        if (std::abs(r[size_t(lag)]) > std::abs(r[size_t(best)]))
            best = lag;
    }
    double energy = 0.0;
    for (float sample : chirpSignal)
        energy += double(sample) * sample;
    const double peak = std::abs(r[size_t(best)]);
    found.delayFrames = best;
    // A chirp returning at gain g peaks at g times its own energy, so the quotient is the gain:
    // half the amplitude reads about -6 dB. The floors keep silence finite, at -240 dB.
    found.gainDb = 20.0 * std::log10(std::max(peak / std::max(energy, 1e-30), 1e-12));
    const qint64 guard = qint64(std::llround(kPeakGuardSeconds * rate));
    double rest = 0.0;
    qint64 counted = 0;
    for (qint64 lag = 0; lag < lags; ++lag) {
        if (std::abs(lag - best) <= guard)
            continue;
        rest += r[size_t(lag)] * r[size_t(lag)];
        ++counted;
    }
    // The noise is the RMS of the correlation outside the guard around the peak.
    const double noise = counted > 0 ? std::sqrt(rest / double(counted)) : 0.0;
    found.peakToNoiseDb = 20.0 * std::log10(std::max(peak, 1e-30) / std::max(noise, 1e-30));
    return found;
}

Measurement combine(const QList<Detection>& repeats)
{
    Measurement result;
    if (repeats.isEmpty()) {
        result.failure = Failure::NoSignal;
        result.reason = QStringLiteral("nothing was recorded");
        return result;
    }
    // The weakest repeat decides, so one noisy recording is enough to fail the measurement, while
    // the gain is averaged in dB.
    double worstPeak = repeats.first().peakToNoiseDb;
    double gain = 0.0;
    for (const Detection& repeat : repeats) {
        result.repeats.append(repeat.delayFrames);
        worstPeak = std::min(worstPeak, repeat.peakToNoiseDb);
        gain += repeat.gainDb / double(repeats.size());
    }
    result.peakToNoiseDb = worstPeak;
    result.gainDb = gain;
    QList<qint64> sorted = result.repeats;
    std::sort(sorted.begin(), sorted.end());
    const qint64 median = sorted[sorted.size() / 2];
    // Every repeat must lie within one frame of the median: 480, 481, 481 agree, 480, 481, 483 do
    // not.
    const bool agree = sorted.first() >= median - 1 && sorted.last() <= median + 1;
    // Clipping is checked first, then a missing signal, then noise, so the first that applies
    // gives the reason. The delay is set only when none does.
    if (std::any_of(repeats.begin(), repeats.end(), [](const Detection& d) { return d.clipped; })) {
        result.failure = Failure::Clipped;
        result.reason = QStringLiteral("the input clipped: turn the input level or the speakers down and try again");
    } else if (gain < kNoSignalGainDb) {
        result.failure = Failure::NoSignal;
        result.reason = QStringLiteral("the test signal did not come back (%1 dB): connect the output to the input, or hold the microphone near the speaker")
                            .arg(gain, 0, 'f', 0);
    } else if (worstPeak < kCleanPeakDb || !agree) {
        result.failure = Failure::TooNoisy;
        result.reason = agree ? QStringLiteral("the input is too noisy (the signal stands %1 dB above it; %2 dB are needed)")
                                    .arg(worstPeak, 0, 'f', 1)
                                    .arg(kCleanPeakDb, 0, 'f', 0)
                              : QStringLiteral("the repeats disagree (%1 frames): the input is too noisy or the room echoes")
                                    .arg([&] {
                                        QStringList parts;
                                        for (qint64 d : result.repeats)
                                            parts.append(QString::number(d));
                                        return parts.join(QStringLiteral(", "));
                                    }());
    } else {
        result.delayFrames = median;
        result.reason = QStringLiteral("the three repeats agree; the signal stands %1 dB above the noise").arg(worstPeak, 0, 'f', 1);
    }
    return result;
}

} // namespace quorvel::audio::latency
