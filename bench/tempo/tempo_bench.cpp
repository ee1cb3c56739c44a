// Figures of the live tempo change on the demo catalogue, one JSON line each.
//
// Alignment: for every section of every demo score, every step up and down between neighbouring
// tempos and every beat it could land on, the hand-over the holder plans (TempoHandOver::plan on
// the section's click track): how far the new recording's beat lies from the old one's on the
// click track's beat maps, and from where the synthesiser placed the notes of that beat.
//
// Crossfade: section A of the concerto's first movement handing over from 96 to 100 bpm and back
// at sixteen beats, its full mix and its strings (which sustain across the beats), encoded as the
// catalogue encodes them, through the engine on its manual device, for crossfades of several
// lengths: the lowest level in 5 ms windows against the quieter of the two recordings alone, the
// loudest sample, and the energy of the highs over the join (the second difference, which passes
// little below a few kHz) against the two recordings alone. The worst of the beats is reported.
#include "providers/playlist/tempo_handover.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "platform/run_to_completion.h"

#include "arrangement.h"
#include "catalogue_plan.h"
#include "click_track.h"
#include "mp3_encoder.h"
#include "synth.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <variant>
#include <vector>

namespace {

using namespace quorvel;
using Pcm = std::vector<float>;
constexpr int kRate = 48000;
constexpr int kBlock = 256;

void report(const std::string& name, double value, const char* unit, const std::string& extra = {})
{
    std::printf("{\"name\": \"%s\", \"value\": %.2f, \"unit\": \"%s\"%s}\n", name.c_str(), value, unit, extra.c_str());
    std::fflush(stdout);
}

QList<ClickData> clicksOf(const demo::SectionPlan& section)
{
    QList<ClickData> clicks;
    for (const auto& click : demo::clickTrack(section))
        clicks.append({ click["time"].get<qint64>(), click["beat"].get<int>() });
    return clicks;
}

// The hand-over planned to land on beat k exactly: the window opens just before its crossfade.
std::optional<TempoHandOver::Plan> planAt(const QList<ClickData>& clicks, int k, int defaultTempo, int from, int to)
{
    TempoHandOver::Window window;
    window.oldOrigin = 0;
    window.earliestFrame = std::llround(double(clicks[k].time) * defaultTempo / from * kRate / 1000.0) - TempoHandOver::kCrossfadeFrames;
    window.latestFrame = qint64(1) << 40;
    window.newLengthFrames = qint64(1) << 40;
    window.sampleRate = kRate;
    return TempoHandOver::plan(clicks, double(from) / defaultTempo, double(to) / defaultTempo, window);
}

void reportAlignment()
{
    double worstBeatMap = 0;
    double worstOnsets = 0;
    for (const demo::ScorePlan& score : demo::demoCatalogue()) {
        for (const demo::MovementPlan& movement : score.movements) {
            for (const demo::SectionPlan& section : movement.sections) {
                const QList<ClickData> clicks = clicksOf(section);
                const std::vector<int> tempos = section.full.tempos();
                for (size_t i = 0; i + 1 < tempos.size(); ++i) {
                    for (const auto& [from, to] : { std::pair(tempos[i], tempos[i + 1]), std::pair(tempos[i + 1], tempos[i]) }) {
                        double beatMap = 0;
                        double onsets = 0;
                        for (int k = 1; k < clicks.size(); ++k) {
                            const std::optional<TempoHandOver::Plan> plan = planAt(clicks, k, section.defaultTempo, from, to);
                            if (!plan || plan->beatIndex != k)
                                continue;
                            // The new voice's position 0 falls here on the clock; the old one's on 0.
                            const qint64 newOrigin = plan->beatFrame - plan->newBeatPosition;
                            const double oldBeat = double(clicks[k].time) * section.defaultTempo / from * kRate / 1000.0;
                            const double newBeat = double(newOrigin) + double(clicks[k].time) * section.defaultTempo / to * kRate / 1000.0;
                            beatMap = std::max(beatMap, std::abs(newBeat - oldBeat));
                            const qint64 onset = (newOrigin + demo::beatSampleAt(k, to)) - demo::beatSampleAt(k, from);
                            onsets = std::max(onsets, double(std::abs(onset)));
                        }
                        worstBeatMap = std::max(worstBeatMap, beatMap);
                        worstOnsets = std::max(worstOnsets, onsets);
                        const std::string name = "live_alignment_" + score.slug.toStdString() + "_" + std::to_string(movement.index) + "_"
                            + section.name.toStdString() + "_" + std::to_string(from) + "_to_" + std::to_string(to);
                        report(name, beatMap, "frames", ", \"onsets_frames\": " + std::to_string(int(onsets)));
                    }
                }
            }
        }
    }
    report("live_alignment_worst_on_the_beat_maps", worstBeatMap, "frames");
    report("live_alignment_worst_of_the_synthesised_onsets", worstOnsets, "frames");
}

struct Engine {
    Engine()
    {
        auto manual = std::make_unique<audio::ManualDevice>();
        device = manual.get();
        engine = std::make_unique<audio::AudioEngine>(std::move(manual));
        (void)engine->init({ kRate, kBlock });
    }
    audio::SourceHandle load(const QByteArray& bytes)
    {
        auto loaded = runToCompletion(engine->loadMemory(bytes));
        if (!loaded) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.error()));
            std::exit(1);
        }
        return *loaded;
    }
    Pcm renderTo(qint64 frame)
    {
        Pcm out;
        while (engine->frameClock() < frame) {
            const auto part = device->render(int(std::min<qint64>(kBlock, frame - engine->frameClock())));
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }
    audio::ManualDevice* device = nullptr;
    std::unique_ptr<audio::AudioEngine> engine;
};

// The full mix, or with `stem` the stem of one part (the strings sustain across the beats, where
// a join has no attack of the music to hide under).
QByteArray recordingAt(const demo::MovementPlan& movement, const demo::SectionPlan& section, int tempo,
                       std::optional<demo::Part> stem = std::nullopt)
{
    const demo::Arrangement arrangement = demo::arrange(section, movement.tonic, demo::stableId(section.key, 8).toUInt(nullptr, 16), 76);
    const demo::Rendering rendering = demo::render(arrangement, tempo, demo::tailSeconds(movement));
    const std::vector<int16_t>& samples = stem ? rendering.stems[size_t(*stem)] : rendering.mix;
    auto encoded = demo::encodeMp3(samples, demo::Mp3Settings {});
    if (!std::holds_alternative<QByteArray>(encoded)) {
        std::fprintf(stderr, "encoding failed\n");
        std::exit(1);
    }
    return std::get<QByteArray>(encoded);
}

double levelDb(const Pcm& pcm, qint64 centre, qint64 half)
{
    double sum = 0;
    for (qint64 i = centre - half; i < centre + half; ++i) {
        const double v = i >= 0 && 2 * i < qint64(pcm.size()) ? pcm[size_t(2 * i)] : 0.0;
        sum += v * v;
    }
    return 10.0 * std::log10(sum / double(2 * half) + 1e-20);
}

// The energy of the second difference over [from, to), in dB.
double highsDb(const Pcm& pcm, qint64 from, qint64 to)
{
    double sum = 0;
    for (qint64 i = std::max<qint64>(from, 1); i < to && 2 * (i + 1) < qint64(pcm.size()); ++i) {
        const double d = double(pcm[size_t(2 * i + 2)]) - 2.0 * pcm[size_t(2 * i)] + pcm[size_t(2 * i - 2)];
        sum += d * d;
    }
    return 10.0 * std::log10(sum + 1e-20);
}

struct Hearing {
    double dipDb = 0;
    double peakDbfs = -300;
    double peakOverLouderDb = -300;
    double highsOverMusicDb = -300;
};

// One hand-over at beat k with a crossfade of `fade` frames, and the two recordings alone.
Hearing hearHandOver(const QByteArray& from, const QByteArray& to, const TempoHandOver::Plan& plan, int fade)
{
    const qint64 at = plan.beatFrame - fade / 2;
    const qint64 position = plan.newBeatPosition - fade / 2;
    const qint64 end = plan.beatFrame + fade + 4800;
    auto play = [&](bool old, bool young, bool cross) {
        Engine e;
        const audio::SourceHandle a = e.load(from);
        const audio::SourceHandle b = e.load(to);
        if (old) {
            const audio::VoiceHandle voice = e.engine->playAt(a, 0);
            if (cross)
                e.engine->stopAt(voice, at, fade);
        }
        if (young)
            e.engine->playAt(b, at, 1.0f, audio::VoiceStart { position, cross ? fade : 1 });
        return e.renderTo(end);
    };
    const Pcm both = play(true, true, true);
    const Pcm oldAlone = play(true, false, false);
    const Pcm newAlone = play(false, true, false);
    Hearing h;
    h.dipDb = 1e9;
    for (qint64 c = at - 240; c <= at + fade + 240; c += 24) {
        const double reference = std::min(levelDb(oldAlone, c, 120), levelDb(newAlone, c, 120));
        h.dipDb = std::min(h.dipDb, levelDb(both, c, 120) - reference);
    }
    float peak = 0;
    float louder = 0;
    for (qint64 i = at - 2400; i < at + fade + 2400; ++i) {
        peak = std::max(peak, std::abs(both[size_t(2 * i)]));
        louder = std::max({ louder, std::abs(oldAlone[size_t(2 * i)]), std::abs(newAlone[size_t(2 * i)]) });
    }
    h.peakDbfs = 20.0 * std::log10(peak + 1e-20);
    h.peakOverLouderDb = 20.0 * std::log10((peak + 1e-20) / (louder + 1e-20));
    // The highs of the join's own stretch, at least 2.5 ms of it.
    const qint64 a0 = at - 60;
    const qint64 a1 = at + fade + 60;
    h.highsOverMusicDb = highsDb(both, a0, a1) - std::max(highsDb(oldAlone, a0, a1), highsDb(newAlone, a0, a1));
    return h;
}

void reportCrossfades()
{
    const demo::ScorePlan score = demo::demoCatalogue().front();
    const demo::MovementPlan& movement = score.movements.front();
    const demo::SectionPlan& section = movement.sections.front();
    const QList<ClickData> clicks = clicksOf(section);
    struct Step {
        int from;
        int to;
    };
    struct Material {
        const char* name;
        std::optional<demo::Part> stem;
    };
    for (const Material material : { Material { "mix", std::nullopt }, Material { "strings", demo::Part::Strings } }) {
    for (const Step step : { Step { 96, 100 }, Step { 100, 96 } }) {
        const QByteArray from = recordingAt(movement, section, step.from, material.stem);
        const QByteArray to = recordingAt(movement, section, step.to, material.stem);
        for (const int fade : { 1, 12, 16, 24, 32, 48, 96, 240, 480 }) {
            Hearing worst { 1e9, -300, -300, -300 };
            for (const int k : { 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22 }) {
                const std::optional<TempoHandOver::Plan> plan = planAt(clicks, k, section.defaultTempo, step.from, step.to);
                if (!plan)
                    continue;
                const Hearing h = hearHandOver(from, to, *plan, fade);
                worst.dipDb = std::min(worst.dipDb, h.dipDb);
                worst.peakDbfs = std::max(worst.peakDbfs, h.peakDbfs);
                worst.peakOverLouderDb = std::max(worst.peakOverLouderDb, h.peakOverLouderDb);
                worst.highsOverMusicDb = std::max(worst.highsOverMusicDb, h.highsOverMusicDb);
            }
            const std::string name = std::string("crossfade_") + material.name + "_" + std::to_string(step.from) + "_to_"
                + std::to_string(step.to) + "_" + std::to_string(fade) + "_frames";
            report(name + "_dip", worst.dipDb, "dB");
            report(name + "_peak", worst.peakDbfs, "dBFS");
            report(name + "_peak_over_louder", worst.peakOverLouderDb, "dB");
            report(name + "_highs_over_music", worst.highsOverMusicDb, "dB");
        }
    }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    reportAlignment();
    reportCrossfades();
    return 0;
}
