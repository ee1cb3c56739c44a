// quorvel-tool render-run against the local content service, on a score of three one-second
// sections that never continue by themselves: a section whose recording cannot be had (refused,
// cut, a page of HTML) gets an error event and is passed over, the run ends at its natural
// length with a valid WAV, nothing bad is cached, and a later clean run plays every section at
// its full length. Nothing is left in the temporary folder, even by a run that is killed. A take
// renders with its accompaniment on one frame.
#include "support/content_service.h"
#include "support/sound_file.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace quorvel {
namespace {

namespace service = test::service;

constexpr qint64 kRate = 48000;
const QString kScore = QStringLiteral("score-render-tests");
const QString kFirstRecording = QStringLiteral("/storage/v1/object/public/render-tests/1/R1/RenderTests_1_R1_60.mp3");

struct RenderOutcome {
    int exitCode = -1;
    bool finished = false;
    std::vector<nlohmann::json> events;
    QString errors;
    qint64 wavFrames = -1; // from the data chunk; -1 when the file is not a valid WAV
};

// The frames of a 32-bit float stereo WAV whose sizes agree with the file.
qint64 wavFrames(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1;
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8))
        return -1;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == "data")
            return at + 8 + qsizetype(size) == bytes.size() ? qint64(size) / 8 : -1;
        at += 8 + qsizetype(size);
    }
    return -1;
}

class RenderRunTest : public ::testing::Test {
protected:
    void TearDown() override { service::reset(kFirstRecording); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORVEL_CMS_API_BASE", service::baseUrl());
        env.insert("QUORVEL_STORAGE_BASE", service::storageBase());
        env.insert("QUORVEL_IMAGE_CDN_BASE", service::imageCdnBase());
        env.insert("QUORVEL_CMS_PROJECT_ID", service::projectId());
        env.insert("QUORVEL_DOCUMENTS_DIR", documents.path());
        env.insert("TMPDIR", temporary.path());
        return env;
    }

    RenderOutcome render(const QStringList& options = {})
    {
        RenderOutcome run;
        const QString out = output.filePath("run.wav");
        QFile::remove(out);
        QProcess tool;
        tool.setProcessEnvironment(environment());
        QElapsedTimer clock;
        clock.start();
        tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"),
                   QStringList { "render-run", kScore, "--out", out } + options);
        run.finished = tool.waitForFinished(60000);
        if (!run.finished) {
            tool.kill();
            tool.waitForFinished();
            return run;
        }
        run.exitCode = tool.exitCode();
        run.errors = QString::fromUtf8(tool.readAllStandardError());
        for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                run.events.push_back(nlohmann::json::parse(line.toStdString()));
        }
        run.wavFrames = wavFrames(out);
        return run;
    }

    static std::map<std::string, qint64> starts(const RenderOutcome& run)
    {
        std::map<std::string, qint64> frames;
        for (const nlohmann::json& event : run.events) {
            if (event["event"] == "section_start")
                frames[event["section"].get<std::string>()] = event["frame"].get<qint64>();
        }
        return frames;
    }

    QStringList cachedRecordings() const
    {
        QStringList names;
        QDirIterator files(documents.path() + "/quorvel/" + kScore + "/audio", QDir::Files);
        while (files.hasNext())
            names.append(QFileInfo(files.next()).fileName());
        names.sort();
        return names;
    }

    QTemporaryDir documents;
    QTemporaryDir output;
    QTemporaryDir temporary;
};

TEST_F(RenderRunTest, ASectionWithoutARecordingIsPassedOverAndTheRunEnds)
{
    struct Case {
        const char* name;
        QJsonObject control;
    };
    const Case cases[] = {
        { "404", { { "status", 404 } } },
        { "500", { { "status", 500 } } },
        { "cut without a length", { { "cutAfter", 3000 }, { "withLength", false } } },
        { "a page of HTML", { { "body", "<html><body>Sign in</body></html>" } } },
    };
    for (const Case& c : cases) {
        QJsonObject spec = c.control;
        spec.insert("path", kFirstRecording);
        service::control(spec);
        const RenderOutcome run = render();
        service::reset(kFirstRecording);
        ASSERT_TRUE(run.finished) << c.name << ": the run did not end";
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
        bool passedOver = false;
        for (const nlohmann::json& event : run.events)
            passedOver = passedOver || (event["event"] == "error" && event["text"] == "Section r1 has no recording and is passed over");
        EXPECT_TRUE(passedOver) << c.name;
        const auto started = starts(run);
        EXPECT_EQ(started.count("r1"), 0u) << c.name;
        EXPECT_EQ(started.count("r2"), 1u) << c.name;
        EXPECT_EQ(started.count("r3"), 1u) << c.name;
        // Two seconds of sections, the presses of the continue key and two seconds of tail.
        EXPECT_GT(run.wavFrames, 2 * kRate) << c.name;
        EXPECT_LT(run.wavFrames, 6 * kRate) << c.name;
        EXPECT_FALSE(run.errors.contains("refused score identifier")) << c.name << ": " << run.errors.toStdString();
        // Nothing that failed entered the cache.
        EXPECT_FALSE(cachedRecordings().contains("RenderTests_1_R1_60.mp3")) << c.name;
    }

    // The storage is well again: every section plays its full second, one after the other.
    const RenderOutcome clean = render();
    ASSERT_TRUE(clean.finished);
    EXPECT_EQ(clean.exitCode, 0) << clean.errors.toStdString();
    for (const nlohmann::json& event : clean.events)
        EXPECT_NE(event["event"], "error") << event.dump();
    const auto started = starts(clean);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_GE(started.at("r2") - started.at("r1"), kRate);
    EXPECT_GE(started.at("r3") - started.at("r2"), kRate);
    EXPECT_LT(started.at("r3") - started.at("r1"), 3 * kRate);
    EXPECT_EQ(cachedRecordings(), QStringList({ "RenderTests_1_R1_60.mp3", "RenderTests_1_R1_60.mp3.verified",
                                                "RenderTests_1_R2_60.mp3", "RenderTests_1_R2_60.mp3.verified",
                                                "RenderTests_2_R3_60.mp3", "RenderTests_2_R3_60.mp3.verified" }));
    EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The performer's keys from the command line go through the practice screen's table as the
// window's do: each at its millisecond, a line per key with the action it ran (none when it could
// do nothing then), the playing state and the pages shown; nothing starts or continues but by
// the keys, and the run ends once nothing plays after the last one.
TEST_F(RenderRunTest, KeysFromTheCommandLinePlayThroughThePracticeTable)
{
    const RenderOutcome run = render({ "--press", "0:Enter,500:Page Down,600:A,1000:page down,1300:A,1500:Space,1600:Space" });
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    std::vector<std::tuple<qint64, std::string, std::string>> keys;
    std::vector<std::pair<qint64, std::string>> states;
    std::optional<nlohmann::json> firstPage;
    for (const nlohmann::json& event : run.events) {
        if (event["event"] == "key")
            keys.emplace_back(event["frame"].get<qint64>(), event["key"].get<std::string>(),
                              event["action"].is_null() ? std::string("null") : event["action"].get<std::string>());
        else if (event["event"] == "state")
            states.emplace_back(event["frame"].get<qint64>(), event["state"].get<std::string>());
        else if (event["event"] == "page" && !firstPage)
            firstPage = event;
    }
    using Key = std::tuple<qint64, std::string, std::string>;
    const std::vector<Key> expected {
        { 0, "Enter", "StartOrContinue" },         { kRate / 2, "Page Down", "StartOrContinue" },
        { kRate * 6 / 10, "A", "AutoContinue" },   { kRate, "Page Down", "StartOrContinue" },
        // The last section has no auto-continue setting to switch.
        { kRate * 13 / 10, "A", "null" },          { kRate * 3 / 2, "Space", "Stop" },
        { kRate * 16 / 10, "Space", "Stop" },
    };
    EXPECT_EQ(keys, expected);
    const auto started = starts(run);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started.at("r1"), 0);
    EXPECT_EQ(started.at("r2"), kRate / 2);
    EXPECT_EQ(started.at("r3"), kRate);
    EXPECT_EQ(states, (std::vector<std::pair<qint64, std::string>> { { 0, "playing" }, { kRate * 3 / 2, "stopped" } }));
    ASSERT_TRUE(firstPage);
    EXPECT_EQ((*firstPage)["current"], "r1");
    // Stopped at 1.5 s, and two seconds of tail after the last key.
    EXPECT_GE(run.wavFrames, kRate * 36 / 10);
    EXPECT_LT(run.wavFrames, kRate * 4);

    for (const char* wrong : { "Enter", "0:Pedal", "-5:Enter", "x:Space", "" }) {
        const RenderOutcome refused = render({ "--press", wrong });
        EXPECT_EQ(refused.exitCode, 2) << wrong;
        EXPECT_TRUE(refused.errors.contains("--press takes MS:KEY pairs")) << wrong << ": " << refused.errors.toStdString();
    }
}

// A run killed on its way leaves nothing in the temporary folder: it keeps no folder there.
TEST_F(RenderRunTest, AKilledRunLeavesNothingInTheTemporaryFolder)
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"),
               { "render-run", kScore, "--out", output.filePath("killed.wav") });
    ASSERT_TRUE(tool.waitForReadyRead(60000));
    tool.kill();
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_TRUE(QDir(temporary.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();
}

// A take recorded against the first section's recording: half a second of a quiet tone, and its
// record as the program writes it, under a folder of the test's.
struct TakeOnDisk {
    QString audio;
    QString record;
    std::vector<float> samples;
};

TakeOnDisk writeTake(const QString& folder, const QString& scoreId)
{
    TakeOnDisk take;
    take.audio = folder + "/take-20250301-140312-045.flac";
    take.record = folder + "/take-20250301-140312-045.json";
    const qint64 frames = kRate / 2;
    for (qint64 i = 0; i < frames; ++i)
        take.samples.push_back(float(0.1 * std::sin(2.0 * M_PI * 440.0 * double(i) / double(kRate))));
    SF_INFO info {};
    info.samplerate = int(kRate);
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(QFile::encodeName(take.audio).constData(), SFM_WRITE, &info);
    sf_writef_float(file, take.samples.data(), frames);
    sf_close(file);
    const nlohmann::ordered_json record {
        { "id", "take-20250301-140312-045" }, { "name", "R1 \u00b7 60 bpm \u00b7 14:03" }, { "starred", false },
        { "scoreId", scoreId.toStdString() }, { "movementKey", "1" }, { "sectionKey", "r1" }, { "sectionName", "R1" },
        { "tempo", 60 }, { "recordedAt", "2025-03-01T14:03:12.045" }, { "sampleRate", kRate }, { "channels", 1 },
        { "frames", frames }, { "latencyFrames", 480 }, { "latencySource", "loopback" },
        { "accompaniment",
          { { "address", (test::service::storageBase() + "render-tests/1/R1/RenderTests_1_R1_60.mp3").toStdString() },
            { "volume", 1.0 }, { "layersEnabled", false }, { "stems", nlohmann::ordered_json::array() } } },
        { "sessionName", nullptr }, { "complete", true }, { "interruption", nullptr },
    };
    QFile json(take.record);
    json.open(QIODevice::WriteOnly);
    json.write(QByteArray::fromStdString(record.dump()));
    return take;
}

// The take and the recording start on frame 0; the balance scales each, so the mix of both is
// the sum of the orchestra alone and the take alone (within the float file's rounding), and the
// take alone is the take to the sample. A take of another score, a file that is no take and a
// balance out of range are refused.
TEST_F(RenderRunTest, ATakeRendersWithItsAccompanimentOnOneFrame)
{
    const TakeOnDisk take = writeTake(output.path(), kScore);
    std::map<int, std::vector<float>> mixes;
    for (const int balance : { -1, 0, 1 }) {
        SCOPED_TRACE(balance);
        const RenderOutcome run = render({ "--take", take.audio, "--balance", QString::number(balance) });
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_EQ(run.events.size(), 3u);
        EXPECT_EQ(run.events[0]["event"], "section_start");
        EXPECT_EQ(run.events[0]["frame"], 0);
        EXPECT_EQ(run.events[0]["file"], "RenderTests_1_R1_60.mp3");
        EXPECT_EQ(run.events[1]["event"], "take_start");
        EXPECT_EQ(run.events[1]["frame"], 0);
        EXPECT_EQ(run.events[1]["latency_frames"], 480);
        EXPECT_EQ(run.events[2]["event"], "end");
        EXPECT_GE(run.wavFrames, kRate / 2);
        mixes[balance] = test::readFrames(output.filePath("run.wav"));
    }
    const std::vector<float>& orchestra = mixes[-1];
    const std::vector<float>& both = mixes[0];
    const std::vector<float>& alone = mixes[1];
    ASSERT_EQ(orchestra.size(), both.size());
    ASSERT_EQ(alone.size(), both.size());
    float loudest = 0.0f;
    float worstSum = 0.0f;
    float worstTake = 0.0f;
    for (size_t k = 0; k < both.size(); ++k) {
        loudest = std::max(loudest, std::abs(orchestra[k]));
        worstSum = std::max(worstSum, std::abs(both[k] - (orchestra[k] + alone[k])));
        const float expected = k < take.samples.size() ? take.samples[k] : 0.0f;
        worstTake = std::max(worstTake, std::abs(alone[k] - expected));
    }
    EXPECT_GT(loudest, 0.01f) << "the orchestra is not heard";
    EXPECT_LE(worstSum, 1e-6f);
    EXPECT_LE(worstTake, 1.0f / (1 << 22));

    struct Refusal {
        const char* what;
        QStringList options;
        int exitCode;
    };
    const TakeOnDisk elsewhere = writeTake(documents.path(), QStringLiteral("score-somebody-else"));
    const Refusal refusals[] = {
        { "a take of another score", { "--take", elsewhere.record }, 1 },
        { "no take there", { "--take", output.filePath("nothing.flac") }, 1 },
        { "a balance out of range", { "--take", take.audio, "--balance", "2" }, 2 },
    };
    for (const Refusal& r : refusals) {
        const RenderOutcome run = render(r.options);
        ASSERT_TRUE(run.finished) << r.what;
        EXPECT_EQ(run.exitCode, r.exitCode) << r.what << ": " << run.errors.toStdString();
        EXPECT_FALSE(run.errors.isEmpty()) << r.what;
    }
}

} // namespace
} // namespace quorvel
