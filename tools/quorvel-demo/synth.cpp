#include "synth.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel::demo {

namespace {

constexpr int kTableBits = 11;
constexpr int kTableSize = 1 << kTableBits;
// Peak level of the full mix and of every stem: -7 dBFS. The program's default volume plays a
// recording at twice its level, so a recording that peaks at or below -6 dBFS (after the
// encoder's own overshoot, well under the decibel left here) still stays below full scale.
constexpr float kPeak = 0.4467f;

using Table = std::array<float, kTableSize + 1>;

// One period of a waveform built from harmonic amplitudes, normalised to a peak of 1.
Table makeTable(const std::vector<float>& harmonics)
{
    Table table {};
    float peak = 0.0f;
    for (int i = 0; i < kTableSize; ++i) {
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTwoPi * static_cast<double>(h + 1) * i / kTableSize);
        table[i] = static_cast<float>(v);
        peak = std::max(peak, std::abs(table[i]));
    }
    for (int i = 0; i < kTableSize; ++i)
        table[i] /= peak;
    table[kTableSize] = table[0];
    return table;
}

std::vector<float> series(int count, double falloff, bool oddOnly = false)
{
    std::vector<float> h(count, 0.0f);
    for (int k = 1; k <= count; ++k) {
        if (oddOnly && k % 2 == 0)
            h[k - 1] = static_cast<float>(0.08 / std::pow(k, falloff));
        else
            h[k - 1] = static_cast<float>(1.0 / std::pow(k, falloff));
    }
    return h;
}

struct Timbre {
    const Table* table;
    double attack;   // seconds
    double release;  // seconds to fall about 60 dB after the note ends
    double vibratoDepth;  // relative frequency deviation
    double detuneCents;   // a second oscillator this far above, 0 for none
    float gain;
};

const Timbre& timbreOf(Voice voice)
{
    static const Table strings = makeTable(series(18, 1.1));
    static const Table bass = makeTable(series(14, 1.3));
    static const Table flute = makeTable({ 1.0f, 0.35f, 0.12f, 0.05f, 0.02f });
    static const Table reed = makeTable(series(11, 1.0, true));
    static const Table horn = makeTable(series(10, 1.6));
    static const Timbre pad { &strings, 0.14, 0.45, 0.0025, 6.0, 0.075f };
    static const Timbre cello { &bass, 0.04, 0.3, 0.0015, 0.0, 0.17f };
    static const Timbre flautist { &flute, 0.04, 0.2, 0.004, 0.0, 0.15f };
    static const Timbre clarinet { &reed, 0.06, 0.2, 0.0, 0.0, 0.07f };
    static const Timbre horns { &horn, 0.09, 0.35, 0.0, 0.0, 0.09f };
    switch (voice) {
    case Voice::StringPad:
        return pad;
    case Voice::StringBass:
        return cello;
    case Voice::Flute:
        return flautist;
    case Voice::Clarinet:
        return clarinet;
    case Voice::Horn:
    default:
        return horns;
    }
}

double frequencyOf(int pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

struct NoteSpan {
    int64_t start;
    int64_t off;          // the end of the held part of the note
    double releaseSeconds;  // time to fall by about 60 dB after `off`
};

// Where a note starts and stops at this tempo. The final sound of a section holds to the end of
// the music and decays through the tail; without a tail it fades inside the last bar.
NoteSpan spanOf(const NoteEvent& note, double release, int tempo, int64_t musicEnd, int64_t total)
{
    const double samplesPerBeat = 60.0 * kSampleRate / tempo;
    NoteSpan span;
    span.start = std::llround(note.startBeat * samplesPerBeat);
    span.off = std::llround((note.startBeat + note.lengthBeats) * samplesPerBeat);
    span.releaseSeconds = release;
    if (note.final) {
        if (total > musicEnd) {
            span.off = musicEnd;
            span.releaseSeconds = static_cast<double>(total - musicEnd) / kSampleRate;
        } else {
            const double window = std::min(2.0, 0.75 * note.lengthBeats * samplesPerBeat / kSampleRate);
            span.off = musicEnd - std::llround(window * kSampleRate);
            span.releaseSeconds = window;
        }
    }
    return span;
}

void playTone(const NoteEvent& note, int tempo, int64_t musicEnd, std::vector<float>& out)
{
    const Timbre& timbre = timbreOf(note.voice);
    const int64_t total = static_cast<int64_t>(out.size());
    const NoteSpan span = spanOf(note, timbre.release, tempo, musicEnd, total);
    const int64_t end = std::min<int64_t>(total, span.off + std::llround(span.releaseSeconds * kSampleRate));
    const double attackSamples = timbre.attack * kSampleRate;
    // exp(-6.9) is about -60 dB: the release reaches it at its end.
    const double releaseRate = std::exp(-6.9 / std::max(1.0, span.releaseSeconds * kSampleRate));
    const double base = frequencyOf(note.pitch) / kSampleRate * kTableSize;
    const double detune = timbre.detuneCents > 0.0 ? std::pow(2.0, timbre.detuneCents / 1200.0) : 0.0;
    const float gain = timbre.gain * note.velocity;
    Random random(note.seed);
    double phase = random.below(kTableSize);
    double phase2 = random.below(kTableSize);
    // The vibrato's sine comes from a rotating phasor: sin() per sample would cost more than
    // the rest of the note.
    const double vibratoStep = kTwoPi * (5.0 + 0.5 * random.bipolar()) / kSampleRate;
    const double vc = std::cos(vibratoStep), vs = std::sin(vibratoStep);
    double vre = 1.0, vim = 0.0;
    double level = 1.0;

    const double perAttackSample = 1.0 / attackSamples;
    const double vibratoGrowth = timbre.vibratoDepth / (0.4 * kSampleRate);
    for (int64_t i = span.start; i < end; ++i) {
        const double t = static_cast<double>(i - span.start);
        double envelope = t < attackSamples ? t * perAttackSample : 1.0;
        if (i >= span.off) {
            level *= releaseRate;
            envelope *= level;
        }
        // The vibrato grows in after the attack, as a player's does.
        const double depth = std::min(timbre.vibratoDepth, t * vibratoGrowth);
        const double increment = base * (1.0 + depth * vim);
        const double nre = vre * vc - vim * vs;
        vim = vre * vs + vim * vc;
        vre = nre;
        auto lookup = [&](double p) {
            const int index = static_cast<int>(p);
            const float frac = static_cast<float>(p - index);
            return (*timbre.table)[index] + frac * ((*timbre.table)[index + 1] - (*timbre.table)[index]);
        };
        float value = lookup(phase);
        phase += increment;
        if (phase >= kTableSize)
            phase -= kTableSize;
        if (detune > 0.0) {
            value = 0.5f * (value + lookup(phase2));
            phase2 += increment * detune;
            if (phase2 >= kTableSize)
                phase2 -= kTableSize;
        }
        out[i] += gain * static_cast<float>(envelope) * value;
    }
}

// A struck drum: a few inharmonic partials with a soft noise attack.
void playTimpani(const NoteEvent& note, int tempo, int64_t musicEnd, std::vector<float>& out)
{
    const int64_t total = static_cast<int64_t>(out.size());
    const NoteSpan span = spanOf(note, 1.6, tempo, musicEnd, total);
    // The drum is struck once: its ring never holds, it only decays (longer for the final stroke).
    const double decaySeconds = note.final ? std::max(1.6, span.releaseSeconds) : 1.6;
    const int64_t end = std::min<int64_t>(total, span.start + std::llround(decaySeconds * kSampleRate));
    const double f = frequencyOf(note.pitch);
    const std::array<double, 4> ratios { 1.0, 1.504, 1.742, 2.0 };
    const std::array<double, 4> amplitudes { 1.0, 0.5, 0.3, 0.2 };
    Random random(note.seed);
    const float gain = 0.28f * note.velocity;
    for (size_t p = 0; p < ratios.size(); ++p) {
        const double rate = std::exp(-6.9 * (1.0 + p * 0.6) / (decaySeconds * kSampleRate));
        const double step = kTwoPi * f * ratios[p] / kSampleRate;
        double level = amplitudes[p];
        // A rotating phasor instead of sin() per sample: the drum is rendered often.
        double re = 1.0, im = 0.0;
        const double c = std::cos(step), s = std::sin(step);
        for (int64_t i = span.start; i < end; ++i) {
            out[i] += gain * static_cast<float>(level * im);
            const double nre = re * c - im * s;
            im = re * s + im * c;
            re = nre;
            level *= rate;
        }
    }
    const int64_t attackEnd = std::min<int64_t>(total, span.start + kSampleRate / 60);
    double level = 0.5;
    for (int64_t i = span.start; i < attackEnd; ++i) {
        out[i] += gain * static_cast<float>(level) * random.bipolar();
        level *= 0.997;
    }
}

// A shaken rattle: a short burst of brightened noise right on the beat.
void playShaker(const NoteEvent& note, int tempo, std::vector<float>& out)
{
    const double samplesPerBeat = 60.0 * kSampleRate / tempo;
    const int64_t start = std::llround(note.startBeat * samplesPerBeat);
    const int64_t end = std::min<int64_t>(static_cast<int64_t>(out.size()), start + kSampleRate / 8);
    Random random(note.seed);
    const double rate = std::exp(-1.0 / (0.018 * kSampleRate));
    const float gain = 0.22f * note.velocity;
    double level = 1.0;
    float previous = 0.0f;
    for (int64_t i = start; i < end; ++i) {
        const float white = random.bipolar();
        out[i] += gain * static_cast<float>(level) * (white - previous);
        previous = white;
        level *= rate;
    }
}

} // namespace

int64_t musicSamplesAt(int beats, int tempo)
{
    const int64_t ms = std::llround(beats * 60000.0 / tempo);
    return ms * (kSampleRate / 1000);
}

int64_t beatSampleAt(int index, int tempo)
{
    return std::llround(index * 60.0 * kSampleRate / tempo);
}

Rendering render(const Arrangement& arrangement, int tempo, int tailSeconds)
{
    Rendering out;
    out.tempo = tempo;
    out.musicSamples = musicSamplesAt(arrangement.beats, tempo);
    const int64_t total = out.musicSamples + static_cast<int64_t>(tailSeconds) * kSampleRate;
    for (int beat = 0; beat < arrangement.beats; ++beat)
        out.beatSamples.push_back(beatSampleAt(beat, tempo));

    std::array<std::vector<float>, 4> parts;
    for (auto& part : parts)
        part.assign(static_cast<size_t>(total), 0.0f);
    for (const NoteEvent& note : arrangement.notes) {
        auto& buffer = parts[static_cast<size_t>(partOf(note.voice))];
        switch (note.voice) {
        case Voice::Timpani:
            playTimpani(note, tempo, out.musicSamples, buffer);
            break;
        case Voice::Shaker:
            playShaker(note, tempo, buffer);
            break;
        default:
            playTone(note, tempo, out.musicSamples, buffer);
            break;
        }
    }

    // One gain for all stems keeps their balance and brings the loudest of the mix and the stems
    // down to the mastering peak (a quieter section keeps its level); the mix is then summed from the quantised stems so that it equals
    // their sum exactly.
    float peak = 0.0f;
    for (int64_t i = 0; i < total; ++i) {
        const float sum = parts[0][i] + parts[1][i] + parts[2][i] + parts[3][i];
        peak = std::max({ peak, std::abs(sum), std::abs(parts[0][i]), std::abs(parts[1][i]), std::abs(parts[2][i]),
                          std::abs(parts[3][i]) });
    }
    const float gain = 32767.0f * (peak > kPeak ? kPeak / peak : 1.0f);
    out.mix.assign(static_cast<size_t>(total), 0);
    for (size_t p = 0; p < parts.size(); ++p) {
        out.stems[p].resize(static_cast<size_t>(total));
        for (int64_t i = 0; i < total; ++i)
            out.stems[p][i] = static_cast<int16_t>(std::lround(parts[p][i] * gain));
    }
    for (int64_t i = 0; i < total; ++i) {
        const int sum = out.stems[0][i] + out.stems[1][i] + out.stems[2][i] + out.stems[3][i];
        out.mix[i] = static_cast<int16_t>(sum);
    }
    return out;
}

} // namespace quorvel::demo
