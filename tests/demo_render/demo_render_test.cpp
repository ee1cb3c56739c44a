// The whole demo concerto played through the tools the way the program plays it: the demo
// catalogue generated afresh, served by the local content service, and rendered by render-run,
// with the full mix and with the accompaniment stems, and with the tempo moved while it plays,
// climbing a ladder and counted in. The stems sum to the mix before encoding,
// so the two renders may differ only by the coding noise of the separately encoded files, never
// by an offset or a gap. The joins between sections leave nothing above 17.5 kHz that the music
// does not have, and every click of the metronome sounds on its beat.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int kRate = 48000;
const QString kConcerto = QStringLiteral("3587be45-6a98-47a4-ad0e-a7cbc43cca0a");

struct Event {
    qint64 frame = 0;
    std::string event;
    std::string detail;
};

struct Render {
    std::vector<float> left;
    std::vector<Event> events;
    // Every event line as it was printed.
    std::vector<nlohmann::json> lines;
    QString errors;
};

std::vector<float> leftChannel(const QString& wavPath)
{
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // render-run writes interleaved 32-bit floats in the "data" chunk, after the format chunk
    // and a chunk it reserves for the sizes of RF64.
    const qsizetype data = bytes.indexOf("data", 12) + 8;
    if (data < 8)
        return {};
    const qsizetype frames = (bytes.size() - data) / 8;
    std::vector<float> left(size_t(std::max<qsizetype>(frames, 0)));
    const auto* samples = reinterpret_cast<const float*>(bytes.constData() + data);
    for (qsizetype i = 0; i < frames; ++i)
        left[size_t(i)] = samples[2 * i];
    return left;
}

// The power of the samples [start, start + 512) above 17.5 kHz, Hann-windowed, in dB of full
// scale: where a waveform jumps, its step spreads over the whole spectrum, up to where music
// has almost nothing.
double highBandDb(const std::vector<float>& samples, qint64 start)
{
    constexpr int n = 512;
    std::vector<std::complex<double>> bins(n);
    double windowPower = 0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
        windowPower += w * w;
        const qint64 at = start + i;
        bins[size_t(i)] = (at >= 0 && at < qint64(samples.size()) ? samples[size_t(at)] : 0.0f) * w;
    }
    // An in-place radix-2 transform.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(bins[i], bins[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = bins[i + k];
                const std::complex<double> v = bins[i + k + length / 2] * w;
                bins[i + k] = u + v;
                bins[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
    double power = 0;
    for (int k = 0; k <= n / 2; ++k) {
        if (double(k) * kRate / n >= 17500.0)
            power += std::norm(bins[size_t(k)]);
    }
    return 10.0 * std::log10(2.0 * power / (windowPower * n) + 1e-30);
}

// The generated catalogue behind a running content service, shared by the tests of this file.
class DemoService : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory = new QTemporaryDir;
        const QString data = directory->path() + "/demo";
        QProcess generator;
        generator.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-demo/quorvel-demo"), { data });
        ASSERT_TRUE(generator.waitForFinished(600000)) << "the demo generator did not finish";
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

        service = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CONTENT_SERVICE_TOKEN", "demo-render-token");
        service->setProcessEnvironment(environment);
        service->start("node", { QStringLiteral(QUORVEL_SOURCE_DIR "/tools/content-service/server.mjs"), "--data", data,
                                 "--port", "0", "--project", "demo" });
        ASSERT_TRUE(service->waitForStarted(30000));
        QByteArray line;
        while (!line.contains('\n') && service->waitForReadyRead(30000))
            line += service->readAllStandardOutput();
        const QString first = QString::fromUtf8(line).section('\n', 0, 0).trimmed();
        ASSERT_TRUE(first.startsWith("listening ")) << first.toStdString();
        baseUrl = first.mid(QStringLiteral("listening ").size());
    }

    static void TearDownTestSuite()
    {
        if (service) {
            service->kill();
            service->waitForFinished(10000);
        }
        delete service;
        delete directory;
        service = nullptr;
        directory = nullptr;
    }

    static Render render(const QString& name, const QStringList& options)
    {
        Render result;
        const QString out = directory->path() + "/" + name + ".wav";
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUORVEL_CMS_API_BASE", baseUrl);
        environment.insert("QUORVEL_STORAGE_BASE", baseUrl + "/storage/v1/object/public/");
        environment.insert("QUORVEL_IMAGE_CDN_BASE", baseUrl + "/images/demo/production/");
        environment.insert("QUORVEL_CMS_PROJECT_ID", "demo");
        environment.insert("QUORVEL_DOCUMENTS_DIR", directory->path() + "/documents");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"),
                   QStringList { "render-run", kConcerto, "--out", out } + options);
        EXPECT_TRUE(tool.waitForFinished(600000));
        EXPECT_EQ(tool.exitCode(), 0);
        result.errors = QString::fromUtf8(tool.readAllStandardError());
        for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const auto json = nlohmann::json::parse(line.toStdString());
            result.lines.push_back(json);
            Event event { json["frame"].get<qint64>(), json["event"].get<std::string>(), {} };
            if (json.contains("section"))
                event.detail = json["section"].get<std::string>();
            else if (json.contains("enabled"))
                event.detail = json["enabled"].get<bool>() ? "on" : "off";
            else if (json.contains("text"))
                event.detail = json["text"].get<std::string>();
            result.events.push_back(event);
        }
        result.left = leftChannel(out);
        return result;
    }

    static std::vector<qint64> sectionStarts(const Render& r)
    {
        std::vector<qint64> frames;
        for (const Event& event : r.events) {
            if (event.event == "section_start")
                frames.push_back(event.frame);
        }
        return frames;
    }

    // The mean level of the quietest 10 ms window within 100 ms of the frame.
    static double quietestAround(const std::vector<float>& samples, qint64 frame)
    {
        const qint64 window = kRate / 100;
        double quietest = 1e9;
        for (qint64 start = frame - 10 * window; start < frame + 10 * window; start += window) {
            double sum = 0;
            for (qint64 i = start; i < start + window; ++i)
                sum += i >= 0 && i < qint64(samples.size()) ? std::abs(samples[size_t(i)]) : 0.0;
            quietest = std::min(quietest, sum / double(window));
        }
        return quietest;
    }

    static inline QTemporaryDir* directory = nullptr;
    static inline QProcess* service = nullptr;
    static inline QString baseUrl;
};

} // namespace

TEST_F(DemoService, StemsRenderInPlaceOfTheMixWithoutGapOrOffset)
{
    const Render full = render("full", {});
    const Render layered = render("layers", { "--layers" });
    ASSERT_FALSE(full.left.empty()) << full.errors.toStdString();
    ASSERT_EQ(full.left.size(), layered.left.size());

    // Layers were on from the start, nothing went wrong, and the sections started where the
    // full mix's did.
    // (The pages and the playing state the screen would show are logged too; they say nothing
    // of the sound.)
    std::vector<Event> sounding;
    std::copy_if(layered.events.begin(), layered.events.end(), std::back_inserter(sounding),
                 [](const Event& event) { return event.event != "page" && event.event != "state"; });
    ASSERT_FALSE(sounding.empty());
    EXPECT_EQ(sounding.front().event, "layers");
    EXPECT_EQ(sounding.front().detail, "on");
    for (const Event& event : layered.events)
        EXPECT_NE(event.event, "error") << event.detail;
    const std::vector<qint64> starts = sectionStarts(full);
    ASSERT_EQ(starts.size(), 6u);
    EXPECT_EQ(sectionStarts(layered), starts);

    // Close to the full mix while the mixer is at 1.0.
    double signal = 0;
    double residual = 0;
    for (size_t i = 0; i < full.left.size(); ++i) {
        const double d = double(full.left[i]) - double(layered.left[i]);
        signal += double(full.left[i]) * full.left[i];
        residual += d * d;
    }
    const double residualDb = 10.0 * std::log10(residual / signal);
    std::printf("{\"name\": \"demo_layers_residual\", \"value\": %.1f, \"unit\": \"dB\"}\n", residualDb);
    EXPECT_LT(residualDb, -20.0);

    // No offset between stems and mix: in one second of every section, the two renders agree
    // best with no shift at all.
    for (const qint64 start : starts) {
        const qint64 from = start + kRate;
        int bestLag = 0;
        double bestError = -1;
        for (int lag = -8; lag <= 8; ++lag) {
            double error = 0;
            for (qint64 i = from; i < from + kRate; ++i) {
                const double d = double(full.left[size_t(i)]) - double(layered.left[size_t(i + lag)]);
                error += d * d;
            }
            if (bestError < 0 || error < bestError) {
                bestError = error;
                bestLag = lag;
            }
        }
        EXPECT_EQ(bestLag, 0) << "section starting at frame " << start;
    }
    std::printf("{\"name\": \"demo_layers_skew\", \"value\": 0, \"unit\": \"frames\"}\n");

    // The joins sound as they do with the full mix: where the mix carries on, so do the stems.
    // (The join between the movements is silent in both: the last section of the first
    // movement does not continue by itself.)
    for (size_t i = 1; i < starts.size(); ++i) {
        const double mix = quietestAround(full.left, starts[i]);
        const double stems = quietestAround(layered.left, starts[i]);
        std::printf("{\"name\": \"demo_layers_join_%zu_quietest_10ms\", \"value\": %.3f, \"unit\": \"amplitude\"}\n", i, stems);
        EXPECT_NEAR(stems, mix, 0.03) << "join " << i;
    }
}

TEST_F(DemoService, ATempoWithoutStemsOrAMissingRecordingIsReportedAndTheRunGoesOn)
{
    // 104 lies in the full range of the first movement (84 to 108) but not in its stems' (92
    // to 100).
    const Render run = render("tempo104", { "--tempo", "104", "--layers" });
    ASSERT_FALSE(run.left.empty()) << run.errors.toStdString();
    bool refused = false;
    for (const Event& event : run.events) {
        EXPECT_NE(event.event, "layers");
        if (event.event == "error" && event.detail == "Some of your tempo preferences are not available in layers")
            refused = true;
    }
    EXPECT_TRUE(refused);
    // The first movement plays at 104, so its sections follow each other sooner than at 96.
    const Render normal = render("tempo96", {});
    ASSERT_EQ(sectionStarts(run).size(), 6u);
    EXPECT_LT(sectionStarts(run)[1], sectionStarts(normal)[1]);

    // A recording gone from the storage and the cache: the error is in the log, the section
    // has no audio, and the sections after it start where they would have.
    int removed = 0;
    for (const QString& folder : { directory->path() + "/demo/storage", directory->path() + "/documents" }) {
        QDirIterator files(folder, { "ValdmannViolinConcerto2_1_B_96.mp3" }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            removed += QFile::remove(files.next()) ? 1 : 0;
    }
    ASSERT_GE(removed, 1);
    const Render missing = render("missing", {});
    ASSERT_FALSE(missing.events.empty());
    EXPECT_EQ(missing.events.front().event, "error");
    EXPECT_EQ(missing.events.front().detail, "The recording of section B could not be downloaded: the server does not have it");
    const std::vector<qint64> starts = sectionStarts(normal);
    std::vector<qint64> expected = starts;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(sectionStarts(missing), expected);
}

TEST_F(DemoService, JoinsAddNothingAboveTheMusicsHighsAndClicksLandOnTheirBeats)
{
    const Render run = render("joins", {});
    ASSERT_FALSE(run.left.empty()) << run.errors.toStdString();
    const std::vector<qint64> starts = sectionStarts(run);
    ASSERT_EQ(starts.size(), 6u);

    // The music's own highs: the loudest window at least 4096 frames away from every start.
    double music = -300;
    for (qint64 at = 0; at + 512 < qint64(run.left.size()); at += 256) {
        const bool nearStart = std::any_of(starts.begin(), starts.end(), [&](qint64 s) { return std::abs(at + 256 - s) < 4096; });
        if (!nearStart)
            music = std::max(music, highBandDb(run.left, at));
    }
    std::printf("{\"name\": \"demo_music_above_17k5\", \"value\": %.1f, \"unit\": \"dB\"}\n", music);
    EXPECT_LT(music, -50.0);
    // Each start: the loudest window that holds its first frames.
    for (size_t i = 0; i < starts.size(); ++i) {
        double loudest = -300;
        for (qint64 at = starts[i] - 512; at <= starts[i]; at += 32)
            loudest = std::max(loudest, highBandDb(run.left, at));
        std::printf("{\"name\": \"demo_start_%zu_above_17k5\", \"value\": %.1f, \"unit\": \"dB\"}\n", i, loudest);
        // The first start rises from silence, where the fade shows against nothing; the joins
        // come under the music's own highs.
        if (i == 0)
            EXPECT_LT(loudest, -80.0);
        else
            EXPECT_LE(loudest, music) << "join " << i;
    }

    // The metronome: every beat of every section, its first included, on its frame.
    const Render metronome = render("metronome", { "--metronome" });
    ASSERT_FALSE(metronome.left.empty()) << metronome.errors.toStdString();
    QFile document(directory->path() + "/demo/documents/" + kConcerto + ".json");
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const auto score = nlohmann::json::parse(document.readAll().toStdString());
    struct Track {
        std::string name;
        std::vector<qint64> beats; // milliseconds into the recording
    };
    std::map<std::string, Track> tracks;
    for (const auto& movement : score["movements"]) {
        const int index = movement["index"].get<int>();
        for (const auto& section : movement["sections"]) {
            const std::string name = section["name"].get<std::string>();
            const QString path = QStringLiteral("%1/demo/storage/valdmann-violin-concerto-2/%2/CLICKDATA/ValdmannViolinConcerto2_%2_%3_%4.json")
                                     .arg(directory->path())
                                     .arg(index)
                                     .arg(QString::fromStdString(name))
                                     .arg(section["defaultTempo"].get<int>());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            Track track { std::to_string(index) + " " + name, {} };
            for (const auto& click : nlohmann::json::parse(file.readAll().toStdString()))
                track.beats.push_back(click["time"].get<qint64>());
            tracks[section["_key"].get<std::string>()] = track;
        }
    }
    std::map<std::string, qint64> startOf;
    std::map<std::string, std::vector<qint64>> clicksOf;
    for (const Event& event : metronome.events) {
        if (event.event == "section_start")
            startOf[event.detail] = event.frame;
        else if (event.event == "click" || event.event == "bell")
            clicksOf[event.detail].push_back(event.frame);
    }
    ASSERT_EQ(startOf.size(), 6u);
    for (const auto& [key, track] : tracks) {
        SCOPED_TRACE(track.name);
        ASSERT_TRUE(startOf.count(key));
        std::vector<qint64> expected;
        for (const qint64 beat : track.beats)
            expected.push_back(startOf[key] + beat * kRate / 1000);
        qint64 worst = 0;
        for (size_t i = 0; i < std::min(expected.size(), clicksOf[key].size()); ++i)
            worst = std::max(worst, std::abs(clicksOf[key][i] - expected[i]));
        std::printf("{\"name\": \"demo_clicks_%s\", \"value\": %zu, \"of\": %zu, \"worst_frames_off\": %lld}\n", track.name.c_str(),
                    clicksOf[key].size(), expected.size(), (long long)worst);
        EXPECT_EQ(clicksOf[key], expected);
    }
}

namespace {

// The demo's beats: the click track's time of beat k at the default tempo (whole milliseconds)
// and the sample where the synthesiser placed beat k in the recording at a tempo.
qint64 clickMs(int k, int defaultTempo)
{
    return std::llround(k * 60000.0 / defaultTempo);
}

qint64 onsetFrame(int k, int tempo)
{
    return std::llround(k * 60.0 * kRate / tempo);
}

// The level of [frame - half, frame + half) in dB of full scale.
double levelDb(const std::vector<float>& samples, qint64 frame, qint64 half)
{
    double sum = 0;
    for (qint64 i = frame - half; i < frame + half; ++i) {
        const double v = i >= 0 && i < qint64(samples.size()) ? samples[size_t(i)] : 0.0;
        sum += v * v;
    }
    return 10.0 * std::log10(sum / double(2 * half) + 1e-20);
}

} // namespace

// Minus and Plus while a section plays, in both movements (default tempos 96 and 66, a step of
// 4): each change lands on a beat, the new recording's beat on the old one's frame, with no gap
// and nothing doubled around it.
TEST_F(DemoService, ALiveTempoChangeLandsOnTheBeatWithTheNewRecordingsBeatOnTheSameFrame)
{
    struct Case {
        const char* movement;
        int defaultTempo;
    };
    const Case cases[] = { { "1", 96 }, { "2", 66 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        const Render run = render(QStringLiteral("live%1").arg(c.movement),
                                  { "--movements", c.movement, "--press", "0:Enter,3300:Plus,7100:Plus,11000:Minus,14000:Minus" });
        ASSERT_FALSE(run.left.empty()) << run.errors.toStdString();
        qint64 origin = -1;
        int changes = 0;
        bool up = false;
        bool down = false;
        for (const nlohmann::json& line : run.lines) {
            if (line["event"] == "section_start" && origin < 0)
                origin = line["frame"].get<qint64>();
            if (line["event"] != "tempo")
                continue;
            ++changes;
            const int from = line["from"].get<int>();
            const int to = line["to"].get<int>();
            const int k = line["beat"].get<int>();
            const qint64 frame = line["frame"].get<qint64>();
            const qint64 newOrigin = line["origin"].get<qint64>();
            up = up || to > from;
            down = down || to < from;
            // On the click track's beat k of the recording that played, and on the new one's.
            const double oldBeat = double(origin) + double(clickMs(k, c.defaultTempo)) * c.defaultTempo / from * kRate / 1000.0;
            const double newBeat = double(newOrigin) + double(clickMs(k, c.defaultTempo)) * c.defaultTempo / to * kRate / 1000.0;
            EXPECT_LE(std::abs(double(frame) - oldBeat), 1.0) << from << " -> " << to;
            EXPECT_LE(std::abs(newBeat - oldBeat), 1.0) << from << " -> " << to;
            // Where the synthesiser put the notes of beat k in each recording.
            const qint64 onsetOffset = (newOrigin + onsetFrame(k, to)) - (origin + onsetFrame(k, from));
            std::printf("{\"name\": \"demo_live_tempo_%s_%d_to_%d_beat_%d_onset_offset\", \"value\": %lld, \"unit\": \"frames\"}\n",
                        c.movement, from, to, k, (long long)onsetOffset);
            // No gap and nothing doubled: around the beat the level keeps to the music's on
            // either side (5 ms windows), and the loudest sample stays below full scale.
            const double before = levelDb(run.left, frame - 480, 120);
            const double after = levelDb(run.left, frame + 480, 120);
            double lowest = 1e9;
            for (qint64 at = frame - 120; at <= frame + 120; at += 24)
                lowest = std::min(lowest, levelDb(run.left, at, 120));
            std::printf("{\"name\": \"demo_live_tempo_%s_%d_to_%d_dip\", \"value\": %.1f, \"unit\": \"dB\"}\n", c.movement, from, to,
                        lowest - std::min(before, after));
            EXPECT_GE(lowest, std::min(before, after) - 3.0) << from << " -> " << to;
            float peak = 0;
            for (qint64 i = frame - 480; i < frame + 480; ++i)
                peak = std::max(peak, std::abs(run.left[size_t(i)]));
            EXPECT_LT(peak, 1.0f);
            origin = newOrigin;
        }
        EXPECT_EQ(changes, 4);
        EXPECT_TRUE(up && down);
    }
}

// A ladder of the first section from 84 to 104, a rung every two loops: twelve passes, each at
// the plan's tempo and starting where the one before ended, each step on its pass's first frame;
// then the section goes on as the score has it.
TEST_F(DemoService, ATempoLadderClimbsTwelveLoopsAsPlanned)
{
    const Render run = render("ladder", { "--movements", "1", "--ladder", "A=84:104:2" });
    ASSERT_FALSE(run.left.empty()) << run.errors.toStdString();
    std::vector<qint64> passes;
    std::string first;
    std::vector<nlohmann::json> steps;
    for (const nlohmann::json& line : run.lines) {
        if (line["event"] == "section_start" && (first.empty() || line["section"] == first)) {
            first = line["section"].get<std::string>();
            passes.push_back(line["frame"].get<qint64>());
        }
        if (line["event"] == "ladder")
            steps.push_back(line);
    }
    const std::vector<int> plan { 84, 84, 88, 88, 92, 92, 96, 96, 100, 100, 104, 104 };
    ASSERT_EQ(passes.size(), plan.size());
    // A pass lasts its music (28 beats, whole milliseconds) and the movement's 3 s of tail.
    for (size_t i = 1; i < passes.size(); ++i) {
        const qint64 length = (std::llround(28 * 60000.0 / plan[i - 1]) + 3000) * kRate / 1000;
        EXPECT_EQ(passes[i] - passes[i - 1], length) << "pass " << i;
    }
    ASSERT_EQ(steps.size(), 5u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i]["from"].get<int>(), plan[2 * i]);
        EXPECT_EQ(steps[i]["to"].get<int>(), plan[2 * i + 2]);
        EXPECT_EQ(steps[i]["rung"].get<int>(), int(i) + 2);
        EXPECT_EQ(steps[i]["frame"].get<qint64>(), passes[2 * i + 2]);
    }
    std::printf("{\"name\": \"demo_ladder_passes\", \"value\": %zu, \"unit\": \"passes\"}\n", passes.size());
}

// Two bars of count-in before the first section: eight clicks a beat apart (625 ms at 96), the
// bell on each bar's first, and the section's first note one beat after the last click.
TEST_F(DemoService, ACountInEndsOneBeatBeforeTheFirstNote)
{
    const Render run = render("countin", { "--movements", "1", "--count-in", "2" });
    ASSERT_FALSE(run.left.empty()) << run.errors.toStdString();
    std::vector<qint64> clicks;
    std::vector<bool> bells;
    qint64 start = -1;
    for (const nlohmann::json& line : run.lines) {
        if (line["event"] == "count_in") {
            clicks.push_back(line["frame"].get<qint64>());
            bells.push_back(line["bell"].get<bool>());
        }
        if (line["event"] == "section_start" && start < 0)
            start = line["frame"].get<qint64>();
    }
    ASSERT_EQ(clicks.size(), 8u);
    const qint64 beat = 625 * kRate / 1000;
    for (size_t i = 1; i < clicks.size(); ++i)
        EXPECT_EQ(clicks[i] - clicks[i - 1], beat);
    EXPECT_EQ(bells, (std::vector<bool> { true, false, false, false, true, false, false, false }));
    EXPECT_EQ(start - clicks.back(), beat);
    // Heard: the last click has died away before the orchestra comes in on the frame.
    float beforeNote = 0;
    for (qint64 i = clicks.back() + kRate / 10; i < start; ++i)
        beforeNote = std::max(beforeNote, std::abs(run.left[size_t(i)]));
    float firstNote = 0;
    for (qint64 i = start; i < start + kRate / 100; ++i)
        firstNote = std::max(firstNote, std::abs(run.left[size_t(i)]));
    EXPECT_LT(beforeNote, 1e-4f);
    EXPECT_GT(firstNote, 1e-3f);
    std::printf("{\"name\": \"demo_count_in_note_after_last_click\", \"value\": %lld, \"unit\": \"frames\"}\n",
                (long long)(start - clicks.back()));
}
