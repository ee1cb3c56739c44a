/*
 * Synthesises two short percussive sounds as sums of decaying sines and packs samples into a WAV
 * file. Both sounds take the same path: a signal in doubles gets a short attack ramp, is faded at
 * its end, and is then scaled to 16 bits. The WAV writer is separate and takes the sample rate
 * from its caller.
 */
#include "metronome_sounds.h"

#include "noise.h"
#include "synth.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <numbers>

namespace quorvel::demo {

namespace {


std::vector<int16_t> quantise(const std::vector<double>& signal, double peakLevel)
{
    double peak = 0.0;
    for (double v : signal)
        peak = std::max(peak, std::abs(v));
    std::vector<int16_t> out(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(signal[i] / peak * peakLevel * 32767.0));
    return out;
}

// A short fade at the very end so that the sound stops without a click of its own.
void fadeOut(std::vector<double>& signal, int samples)
{
    const size_t n = signal.size();
    // Counts back from the end: the last sample is multiplied by 0, the one before by 1/samples,
    // and so on up to full level.
    for (int i = 0; i < samples && static_cast<size_t>(i) < n; ++i)
        signal[n - 1 - i] *= static_cast<double>(i) / samples;
}

void appendLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace

std::vector<int16_t> clickSound()
{
    // A woodblock-like tick: a bright partial and a burst of noise, both gone within 30 ms.
    const int length = kSoundRate * 30 / 1000;
    std::vector<double> signal(length);
    // The fixed seed makes the noise, and so the whole click, the same on each run.
    Random random(1);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        // Ramps up over 24 samples, half a millisecond at 48 kHz, so the sound starts from zero
        // without a jump.
        const double attack = std::min(1.0, i / 24.0);
        const double tone = std::sin(kTwoPi * 2300.0 * t) * std::exp(-t / 0.006)
            + 0.5 * std::sin(kTwoPi * 3950.0 * t) * std::exp(-t / 0.004);
        const double noise = 0.35 * random.bipolar() * std::exp(-t / 0.002);
        signal[i] = attack * (tone + noise);
    }
    fadeOut(signal, kSoundRate / 1000);
    return quantise(signal, 0.8);
}

std::vector<int16_t> bellSound()
{
    // A small bell: inharmonic partials, the higher ones dying first.
    const int length = kSoundRate * 300 / 1000;
    // The highest partial, 1318.5 * 13.34 or about 17.6 kHz, stays below half the sample rate; a
    // higher one could fold back as a false tone.
    const std::array<double, 5> ratios { 1.0, 2.76, 5.40, 8.93, 13.34 };
    const std::array<double, 5> amplitudes { 1.0, 0.6, 0.35, 0.2, 0.1 };
    const std::array<double, 5> decays { 0.11, 0.07, 0.045, 0.03, 0.02 };
    std::vector<double> signal(length);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double attack = std::min(1.0, i / 48.0);
        double v = 0.0;
        for (size_t p = 0; p < ratios.size(); ++p)
            v += amplitudes[p] * std::sin(kTwoPi * 1318.5 * ratios[p] * t) * std::exp(-t / decays[p]);
        signal[i] = attack * v;
    }
    // Fading comes before quantising, so the peak is measured on the signal as it will be stored.
    fadeOut(signal, kSoundRate * 5 / 1000);
    return quantise(signal, 0.8);
}

QByteArray wavFile(const std::vector<int16_t>& samples, int sampleRate)
{
    const auto dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out;
    out.append("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data header make 36, plus the samples.
    appendLe32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1);  // PCM
    appendLe16(out, 1);  // mono
    appendLe32(out, static_cast<quint32>(sampleRate));
    // Bytes per second, then bytes per sample frame: one channel of 2 bytes, so 96000 and 2 at 48
    // kHz.
    appendLe32(out, static_cast<quint32>(sampleRate * 2));
    appendLe16(out, 2);
    appendLe16(out, 16);
    out.append("data");
    appendLe32(out, dataBytes);
    for (int16_t s : samples)
        appendLe16(out, static_cast<quint16>(s));
    return out;
}

} // namespace quorvel::demo
