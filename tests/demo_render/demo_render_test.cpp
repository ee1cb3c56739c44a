// The whole demo concerto played through the tools the way the program plays it: the demo
// catalogue generated afresh, served by the local content service, and rendered twice by
// render-run, once with the full mix and once with the accompaniment stems. The stems sum to
// the mix before encoding, so the two renders may differ only by the coding noise of the
// separately encoded files, never by an offset or a gap.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
    ASSERT_FALSE(layered.events.empty());
    EXPECT_EQ(layered.events.front().event, "layers");
    EXPECT_EQ(layered.events.front().detail, "on");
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
