// quorvel-tool render-run against the local content service, on a score of three one-second
// sections that never continue by themselves: a section whose recording cannot be had (refused,
// cut, a page of HTML) gets an error event and is passed over, the run ends at its natural
// length with a valid WAV, nothing bad is cached, and a later clean run plays every section at
// its full length. Nothing is left in the temporary folder, even by a run that is killed.
#include "support/content_service.h"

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

} // namespace
} // namespace quorvel
