/*
 * Measures rendered sound: test signals are encoded in memory as wav or mp3, loaded into an engine
 * on a manual device, scheduled by frame and rendered. One entry point works out the limiter's
 * delay, the output peak and the gain reduction; the other compares two pieces played end to end
 * with the same pieces joined beforehand. Sources are scheduled before the render that should
 * contain them. Each measurement builds its own engine, so none inherits another's volume or
 * statistics.
 */
#include "sound_figures.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "audio/mp3_decoder.h"
#include "audio/resampler.h"
#include "audio/source_loader.h"
#include "platform/run_to_completion.h"

#include "arrangement.h"
#include "catalogue_plan.h"
#include "mp3_encoder.h"
#include "synth.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

namespace quorvel::audio::bench {

namespace {

constexpr int kBlock = 256;
// The engine volume the program's default main volume of 1.0 stands for.
constexpr float kDefaultEngineVolume = 2.0f;

using Pcm = std::vector<float>;

struct Engine {
    explicit Engine(int rate = 48000, std::vector<int> otherRates = {})
    {
        auto manual = std::make_unique<ManualDevice>(std::move(otherRates));
        // Taken before the move empties manual. The engine owns the device, so this pointer is
        // good only while the engine lives.
        device = manual.get();
        engine = std::make_unique<AudioEngine>(std::move(manual));
        (void)engine->init({ rate, kBlock });
    }
    // Blocks until the load ends. A failure ends the whole process, so callers use the handle
    // unchecked.
    SourceHandle load(QByteArray bytes)
    {
        auto loaded = quorvel::runToCompletion(engine->loadMemory(std::move(bytes)));
        if (!loaded) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.error()));
            std::exit(1);
        }
        return *loaded;
    }
    Pcm render(qint64 frames)
    {
        Pcm out;
        out.reserve(size_t(frames) * 2);
        // The last block may be short: 1000 frames go as three blocks of 256 and one of 232.
        for (qint64 done = 0; done < frames; done += kBlock) {
            const auto part = device->render(int(std::min<qint64>(kBlock, frames - done)));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    ManualDevice* device = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

double dbfs(double amplitude)
{
    // The floor turns silence into -240 dB instead of minus infinity; 0.5 gives about -6 dB.
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

float peakOf(const Pcm& pcm)
{
    float result = 0.0f;
    for (const float v : pcm)
        result = std::max(result, std::abs(v));
    return result;
}

// Numbers are appended in the machine's own byte order, which matches RIFF on a little-endian
// processor only. 4800 stereo frames make 38400 data bytes and a RIFF size of 38436.
QByteArray wav(const Pcm& pcm, int rate)
{
    QByteArray out("RIFF");
    auto put32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const quint32 bytes = quint32(pcm.size() * sizeof(float));
    put32(36 + bytes);
    out.append("WAVEfmt ");
    put32(16);
    // Format 3 is IEEE float, so the samples are stored without rounding to integers.
    put16(3);
    put16(2);
    put32(quint32(rate));
    put32(quint32(rate) * 8);
    put16(8);
    put16(32);
    out.append("data");
    put32(bytes);
    out.append(reinterpret_cast<const char*>(pcm.data()), qsizetype(bytes));
    return out;
}

// A 192 kbps stereo mp3 with the encoder's gapless tag.
QByteArray mp3(const Pcm& pcm, int rate)
{
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    // Left unset, the output rate would be LAME's choice, and the decoded pieces might not have
    // the rate the caller counts in.
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);
    const int frames = int(pcm.size() / 2);
    std::vector<unsigned char> buffer(size_t(frames) * 5 / 4 + 7200 + 16384);
    int size = lame_encode_buffer_interleaved_ieee_float(lame, pcm.data(), frames, buffer.data(), int(buffer.size()));
    // The flush writes behind the encoded bytes in the same buffer, which is why it has room
    // beyond the 1.25 bytes a frame plus 7200 that one encode call can need.
    size += lame_encode_flush(lame, buffer.data() + size, int(buffer.size()) - size);
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    // The tag carries the encoder's delay and padding, which a decoder needs to trim the silence
    // that would otherwise open a gap at a join.
    std::memcpy(buffer.data(), tag, tagSize);
    lame_close(lame);
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), size);
}

// The frames a decoder gives, at the file's own rate, as stereo.
Pcm decode(const QByteArray& bytes)
{
    auto source = loadSourceFromMemory(bytes, 48000);
    if (!source)
        return {};
    auto decoder = Mp3Decoder::open(**source);
    if (!decoder)
        return {};
    const int channels = (*decoder)->channels();
    std::vector<float> buffer(size_t(4096) * size_t(channels));
    Pcm out;
    for (qint64 n; (n = (*decoder)->read(buffer.data(), 4096)) > 0;) {
        for (qint64 i = 0; i < n; ++i) {
            out.push_back(buffer[size_t(i * channels)]);
            // With one channel this is the same sample again, so mono goes to both sides; with two
            // it is the right one.
            out.push_back(buffer[size_t(i * channels + channels - 1)]);
        }
    }
    return out;
}

// Where a click that the limiter must turn down comes out, against the frame it was started on.
qint64 limiterLatency()
{
    Engine e;
    Pcm click(size_t(4800) * 2, 0.0f);
    // At engine volume 2.0 this 0.9 becomes 1.8, above full scale, so the limiter has to act.
    click[2 * 100] = click[2 * 100 + 1] = 0.9f;
    const SourceHandle source = e.load(wav(click, 48000));
    e.engine->setGlobalVolume(kDefaultEngineVolume);
    e.render(1000);
    const FrameCount start = e.engine->frameClock() + 77;
    e.engine->playAt(source, start);
    const Pcm out = e.render(4 * 4800);
    qint64 loudest = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
        if (std::abs(out[i]) > std::abs(out[size_t(2 * loudest)]))
            loudest = qint64(i / 2);
    }
    // The 1000 is the length of the first render and must change with it. With start at 1077 the
    // click is due at frame 1177; a peak at index 337 is frame 1337, a latency of 160.
    return (1000 + loudest) - (start + 100);
}

struct ConcertoRun {
    float outputPeak = 0.0f;
    RenderStats stats;
};

// The complete demo concerto at each section's default tempo, as the program plays it: every
// section but a movement's last continues into the next at its marker while its tail sounds; a
// movement starts when the one before has ended. Recordings are encoded as the demo catalogue
// encodes them.
ConcertoRun playDemoConcerto()
{
    using namespace quorvel::demo;
    const ScorePlan score = demoCatalogue().front();
    Engine e;
    e.engine->setGlobalVolume(kDefaultEngineVolume);
    e.render(kBlock);
    // Reset after the warm-up block and before any section, so the statistics cover the concerto
    // alone.
    e.engine->resetRenderStats();
    FrameCount at = e.engine->frameClock();
    // The latest frame at which anything scheduled so far still sounds, while at is where the next
    // section starts.
    FrameCount end = at;
    for (const MovementPlan& movement : score.movements) {
        int melody = 76;
        for (size_t i = 0; i < movement.sections.size(); ++i) {
            const SectionPlan& section = movement.sections[i];
            const Arrangement arrangement = arrange(section, movement.tonic, stableId(section.key, 8).toUInt(nullptr, 16), melody);
            // The last pitch feeds the next section's arrangement, so sections must be arranged in
            // playing order.
            melody = arrangement.lastMelodyPitch;
            const Rendering rendering = render(arrangement, section.defaultTempo, tailSeconds(movement));
            auto encoded = encodeMp3(rendering.mix, Mp3Settings {});
            if (!std::holds_alternative<QByteArray>(encoded)) {
                std::fprintf(stderr, "encoding failed\n");
                std::exit(1);
            }
            const SourceHandle source = e.load(std::get<QByteArray>(encoded));
            e.engine->playAt(source, at);
            // The maximum keeps an earlier tail that outlasts a later, shorter section.
            end = std::max(end, at + FrameCount(rendering.mix.size()));
            // With at 0, 480000 frames of music and a mix of 576000, a marker starts the next
            // section at 480000, under the tail; without one it waits until 576000.
            at = section.hasMarker ? at + rendering.musicSamples : end;
        }
        at = end;
    }
    ConcertoRun run;
    // The whole concerto is scheduled by now. Only a second of output is held at a time, and the
    // loop runs at least one block past the end.
    while (e.engine->frameClock() < end + kBlock)
        run.outputPeak = std::max(run.outputPeak, peakOf(e.render(48000)));
    run.stats = e.engine->renderStats();
    return run;
}

// A 1 kHz tone at half scale at 44.1 kHz, cut after one second (a whole number of frames at
// 48 kHz too) and encoded as two files.
struct Pieces {
    QByteArray first;
    QByteArray second;
};

Pieces tonePieces()
{
    const qint64 frames = 44100;
    Pcm tone(size_t(2 * frames) * 2);
    for (qint64 i = 0; i < 2 * frames; ++i)
        tone[size_t(2 * i)] = tone[size_t(2 * i + 1)] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 44100.0));
    // Both halves come from one continuous tone, so the phase runs on across the cut.
    const auto half = tone.begin() + 2 * frames;
    return { mp3(Pcm(tone.begin(), half), 44100), mp3(Pcm(half, tone.end()), 44100) };
}

Pcm playPieces(Engine& e, const Pieces& pieces)
{
    const SourceHandle first = e.load(pieces.first);
    const SourceHandle second = e.load(pieces.second);
    const FrameCount start = e.engine->frameClock();
    e.engine->playAt(first, start);
    const SourceLength length = *e.engine->length(first);
    // Converts the file's frames to the device's: 44100 * 48000 / 44100 = 48000, or 44100 on a
    // 44.1 kHz device. Multiplying first keeps the ratio from being truncated.
    const FrameCount join = start + length.frames * e.engine->sampleRate() / length.sampleRate;
    e.engine->playAt(second, join);
    // The output begins at start, so the join lies exactly in its middle.
    return e.render(2 * (join - start));
}

// Compares the left channel only, with to excluded. Frames past the shorter signal are ignored, so
// a range wholly beyond it gives 0.
double peakDifference(const Pcm& a, const Pcm& b, qint64 from, qint64 to)
{
    double result = 0.0;
    for (qint64 i = from; i < to && 2 * i + 1 < qint64(std::min(a.size(), b.size())); ++i)
        result = std::max(result, double(std::abs(a[size_t(2 * i)] - b[size_t(2 * i)])));
    return result;
}

// The second difference is zero on a straight line and small on a smooth curve: a 1 kHz tone of
// 0.5 at 48 kHz stays near 0.0086, while a step of 0.1 adds about 0.1.
double secondDifferencePeak(const Pcm& pcm, qint64 from, qint64 to)
{
    double result = 0.0;
    // Clipped at both ends because the sum reads the frames before and after i.
    for (qint64 i = std::max<qint64>(from, 1); i < std::min<qint64>(to, qint64(pcm.size() / 2) - 1); ++i)
        result = std::max(result, std::abs(double(pcm[size_t(2 * i + 2)]) - 2.0 * pcm[size_t(2 * i)] + pcm[size_t(2 * i - 2)]));
    return result;
}

} // namespace

void reportLimiterFigures(Report report)
{
    report("limiter_latency_frames", double(limiterLatency()), "frames");
    const ConcertoRun run = playDemoConcerto();
    report("peak_dbfs_default_volume", dbfs(run.outputPeak), "dBFS");
    // The gain is a linear factor: 0.5 gives about 6 dB of reduction and 1.0 gives 0.
    report("limiter_gain_reduction_db_default_volume", std::max(0.0, -dbfs(run.stats.deepestLimiterGain)), "dB");
}

void reportJoinFigures(Report report)
{
    const Pieces pieces = tonePieces();
    // The same two decoded pieces resampled as one signal: what the join should sound like. The
    // coding of each piece leaves a little roughness at its cut of its own.
    Pcm joined = decode(pieces.first);
    const Pcm second = decode(pieces.second);
    // Appended before resampling, so the resampler runs across the cut instead of starting afresh
    // there.
    joined.insert(joined.end(), second.begin(), second.end());
    const Pcm continuous = Resampler::resampleAll(joined, 44100, 48000);

    Engine e;
    const Pcm out = playPieces(e, pieces);
    // The first piece's 44100 frames at 48 kHz, counted from the start of both signals; it must
    // follow any change to the piece length or the device rate.
    const qint64 join = 48000;
    report("join_click_db_44k_on_48k", dbfs(peakDifference(out, continuous, join - 2000, join + 2000)), "dBFS");
    // A ratio of 1 means the played join is as smooth as the reference.
    report("join_roughness_vs_continuous_44k_on_48k",
           secondDifferencePeak(out, join - 2000, join + 2000) / secondDifferencePeak(continuous, join - 2000, join + 2000), "x");

    // A device that offers the recordings' rate plays them as they are.
    Engine matching(48000, { 44100 });
    const Pcm exact = playPieces(matching, pieces);
    qint64 differing = 0;
    for (size_t i = 0; i < std::min(exact.size(), joined.size()); ++i)
        differing += exact[i] != joined[i];
    // Missing or extra samples count as differing, so an output cut short cannot report 0.
    differing += qint64(std::max(exact.size(), joined.size()) - std::min(exact.size(), joined.size()));
    report("join_differing_samples_44k_device", double(differing), "samples");
}

} // namespace quorvel::audio::bench
