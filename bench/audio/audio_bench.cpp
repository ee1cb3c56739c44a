// Measures the audio engine and prints one JSON object per line: first what the output sounds
// like (see sound_figures.h), then, on 100 generated 3-minute mp3s (20 sections, 80 stems), load
// time against a full decode, memory against the files' size (resident, proportional and the
// process's own: the sources map their files, whose pages are clean page cache), the cost of mixing 8 streams with
// clicks, the slowest block, start skew and start latency.
#include "bench_files.h"
#include "sound_figures.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "audio/mpeg_check.h"
#include "platform/run_to_completion.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QFileInfo>

#include <mpg123.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace quorvel::audio;

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;

template <typename T>
T finish(QCoro::Task<T>&& task)
{
    return quorvel::runToCompletion(std::move(task));
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double residentMb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

// The kB of every "Name:" line of /proc/self/smaps_rollup, in MB.
double rollupMb(const char* name)
{
    QFile rollup("/proc/self/smaps_rollup");
    if (!rollup.open(QIODevice::ReadOnly))
        return 0.0;
    double kilobytes = 0.0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith(name))
            kilobytes += line.mid(qsizetype(std::strlen(name))).simplified().split(' ').value(0).toDouble();
    }
    return kilobytes / 1024.0;
}

void report(const char* name, double value, const char* unit)
{
    std::printf("{\"name\": \"%s\", \"value\": %.4g, \"unit\": \"%s\"}\n", name, value, unit);
    std::fflush(stdout);
}

struct Engine {
    Engine()
    {
        auto manual = std::make_unique<ManualDevice>();
        device = manual.get();
        engine = std::make_unique<AudioEngine>(std::move(manual));
        (void)engine->init({ kRate, kBlock });
    }
    SourceHandle load(const QString& path)
    {
        auto loaded = finish(engine->loadFile(path));
        if (!loaded) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.error()));
            std::exit(1);
        }
        return *loaded;
    }
    std::vector<float> render(int frames)
    {
        const auto out = device->render(frames);
        return { out.begin(), out.end() };
    }
    ManualDevice* device = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

// Decodes a whole file with libmpg123, as a player that decodes everything up front would.
qint64 decodeCompletely(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    int error = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    std::vector<float> decoded;
    decoded.reserve(size_t(190) * 44100 * 2);
    std::vector<float> chunk(16384);
    while (true) {
        size_t done = 0;
        const int code = mpg123_read(handle, chunk.data(), chunk.size() * sizeof(float), &done);
        decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + qsizetype(done / sizeof(float)));
        if (code != MPG123_OK && code != MPG123_NEW_FORMAT)
            break;
    }
    mpg123_delete(handle);
    return qint64(decoded.size() / 2);
}

std::vector<float> clickPcm()
{
    std::vector<float> click(size_t(kRate / 20) * 2);
    for (size_t i = 0; i < click.size() / 2; ++i)
        click[2 * i] = click[2 * i + 1] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(i) / kRate) * std::exp(-double(i) / 400.0));
    return click;
}

QByteArray wav(const std::vector<float>& pcm)
{
    QByteArray out("RIFF");
    auto put32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    const quint32 bytes = quint32(pcm.size() * sizeof(float));
    put32(36 + bytes);
    out.append("WAVEfmt ");
    put32(16);
    put16(3);
    put16(2);
    put32(kRate);
    put32(kRate * 8);
    put16(8);
    put16(32);
    out.append("data");
    put32(bytes);
    out.append(reinterpret_cast<const char*>(pcm.data()), qsizetype(bytes));
    return out;
}

double peak(const std::vector<float>& pcm)
{
    double result = 0.0;
    for (float v : pcm)
        result = std::max(result, double(std::abs(v)));
    return result;
}

// The lag of `pair` (a voice plus its inverse started together) against `alone` (the voice by
// itself): the k for which alone(t) - alone(t - k) explains pair(t) best.
int lagOf(const std::vector<float>& alone, const std::vector<float>& pair)
{
    const int frames = int(alone.size() / 2);
    int best = 0;
    double bestError = -1.0;
    for (int k = -1024; k <= 1024; ++k) {
        double error = 0.0;
        for (int t = 1024; t < frames - 1024; t += 4) {
            const double d = pair[size_t(2 * t)] - (alone[size_t(2 * t)] - alone[size_t(2 * (t - k))]);
            error += d * d;
        }
        if (bestError < 0.0 || error < bestError) {
            bestError = error;
            best = k;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::reportLimiterFigures(report);
    bench::reportJoinFigures(report);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QUORVEL_BENCH_DATA);
    const QStringList sections = bench::makeMp3Files(folder, "section", 20, 180);
    const QStringList stems = bench::makeMp3Files(folder, "stem", 80, 180);
    const QStringList all = sections + stems;
    double mp3Mb = 0.0;
    for (const QString& path : all)
        mp3Mb += double(QFileInfo(path).size()) / (1024.0 * 1024.0);

    // Loading all hundred files as sources, against decoding them completely.
    Engine loading;
    const double rssBefore = residentMb();
    // Beside the resident size, the pages that are the process's own: the sources map their
    // files, and the mapped pages of a file are page cache (clean, shared with the system),
    // counted by RSS but not by PSS beyond the process's share nor by its dirty pages.
    const double pssBefore = rollupMb("Pss:");
    const double dirtyBefore = rollupMb("Private_Dirty:");
    const double loadStart = wallSeconds();
    const double loadCpuStart = processCpuSeconds();
    std::vector<SourceHandle> sources;
    for (const QString& path : all)
        sources.push_back(loading.load(path));
    const double readySeconds = wallSeconds() - loadStart;
    const double readyCpu = processCpuSeconds() - loadCpuStart;
    const double rssAdded = residentMb() - rssBefore;
    const double pssAdded = rollupMb("Pss:") - pssBefore;
    const double dirtyAdded = rollupMb("Private_Dirty:") - dirtyBefore;
    report("ready_s", readySeconds, "s");
    // CPU time beside wall time: on a shared machine the wall time also counts other work.
    report("ready_cpu_s", readyCpu, "s");
    const double decodeStart = wallSeconds();
    const double decodeCpuStart = processCpuSeconds();
    for (const QString& path : all)
        decodeCompletely(path);
    report("full_decode_s", wallSeconds() - decodeStart, "s");
    report("full_decode_cpu_s", processCpuSeconds() - decodeCpuStart, "s");
    report("rss_added_mb", rssAdded, "MB");
    report("pss_added_mb", pssAdded, "MB");
    // The figure a memory goal for the sources is about.
    report("own_memory_added_mb", dirtyAdded, "MB");
    report("mp3_mb", mp3Mb, "MB");

    // What the media cache spends once on a recording it has no record of (a download, or a
    // file cached before records were kept): the check of the whole stream.
    {
        const double start = wallSeconds();
        const double cpuStart = processCpuSeconds();
        int passed = 0;
        for (const QString& path : sections) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            passed += verifyMpegStream(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size()).ok() ? 1 : 0;
        }
        report("verify_recording_ms", 1000.0 * (wallSeconds() - start) / double(sections.size()), "ms");
        report("verify_recording_cpu_ms", 1000.0 * (processCpuSeconds() - cpuStart) / double(sections.size()), "ms");
        report("verified_recordings", passed, "files");
    }

    // Eight streams with a click every half second, as a section with its stems would play: as
    // recorded, and with the orchestra tuned to A = 442 Hz, where every voice is resampled by
    // 442/440 (the figures with the "_442" mark).
    const SourceHandle click = finish(loading.engine->loadMemory(wav(clickPcm()))).value();
    const auto mixFigures = [&](PlaybackRatio ratio, const std::string& mark) {
        const int seconds = 60;
        loading.engine->resetRenderStats();
        std::vector<float> buffer(size_t(kBlock) * 2);
        const double cpuStart = processCpuSeconds();
        const FrameCount begin = loading.engine->frameClock();
        std::vector<VoiceHandle> streams;
        for (int i = 0; i < 8; ++i)
            streams.push_back(loading.engine->playAt(sources[size_t(20 + i)], begin, 0.25f, VoiceStart {}, ratio));
        const qint64 total = qint64(seconds) * kRate;
        FrameCount nextClick = begin;
        for (qint64 done = 0; done < total; done += kBlock) {
            while (nextClick < begin + done + 4 * kBlock) {
                loading.engine->playAt(click, nextClick, 0.5f, VoiceStart {}, ratio);
                nextClick += kRate / 2;
            }
            loading.device->render(std::span<float>(buffer));
        }
        const double cpu = processCpuSeconds() - cpuStart;
        const RenderStats stats = loading.engine->renderStats();
        const double period = double(kBlock) / kRate;
        report(("mix" + mark + "_realtime_x").c_str(), double(seconds) / cpu, "x");
        report(("worst_block" + mark + "_pct").c_str(), 100.0 * double(stats.worstNs) * 1e-9 / period, "%");
        report(("worst_block_wall" + mark + "_pct").c_str(), 100.0 * double(stats.worstWallNs) * 1e-9 / period, "%");
        report(("underrun_blocks" + mark).c_str(), double(stats.underruns), "blocks");
        for (const VoiceHandle voice : streams)
            loading.engine->stop(voice);
        loading.device->render(std::span<float>(buffer));
    };
    mixFigures(PlaybackRatio {}, "");
    mixFigures(PlaybackRatio { 442, 440 }, "_442");

    // Skew: four stems and their inverses (loaded again) started together cancel exactly when
    // every voice begins on the same frame.
    {
        Engine together;
        std::vector<SourceHandle> straight;
        std::vector<SourceHandle> inverse;
        for (int i = 0; i < 4; ++i) {
            straight.push_back(together.load(stems[i]));
            inverse.push_back(together.load(stems[i]));
        }
        together.render(1000);
        for (int i = 0; i < 4; ++i) {
            together.engine->play(straight[size_t(i)], 1.0f);
            together.engine->play(inverse[size_t(i)], -1.0f);
        }
        const std::vector<float> pair = together.render(kRate);
        int skew = 0;
        if (peak(pair) > 0.0) {
            Engine alone;
            const SourceHandle source = alone.load(stems[0]);
            alone.render(1000);
            alone.engine->play(source);
            skew = std::abs(lagOf(alone.render(kRate), pair));
        }
        report("skew_frames", skew, "frames");
    }

    // From play to the first sample of the voice in the output.
    {
        Engine first;
        const SourceHandle source = first.load(sections[0]);
        first.render(777);
        first.engine->play(source);
        const std::vector<float> out = first.render(4096);
        int frame = 0;
        while (frame < 4096 && out[size_t(2 * frame)] == 0.0f && out[size_t(2 * frame + 1)] == 0.0f)
            ++frame;
        report("first_sample_frames", frame, "frames");
    }
    return 0;
}
