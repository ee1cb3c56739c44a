// An hour of scripted practice of the demo concerto's first movement through render-run, in
// virtual time: three runs of twenty minutes at 88, 96 and 104 beats per minute into one
// practice log (--practice-log), each a performer's keys: a section looped for five minutes,
// the loop switched off, the movement played on to its end, a start stopped early, a section
// left by the arrow, a run-through in performance mode. The minutes, passes and tempos the log
// holds are exactly what the run's own events say was played, counted here on their own.
#include "support/demo_service.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvel {
namespace {

constexpr qint64 kFramesPerMs = 48;
constexpr qint64 kRunMs = 20 * 60 * 1000;

struct Key {
    qint64 atMs;
    const char* key;
};

// One block of practice from `t`, with the first section current and stopped; it ends there
// again.
void practiceBlock(qint64 t, std::vector<Key>& keys)
{
    const std::vector<Key> block {
        { 0, "L" }, { 1, "Enter" },             // loop the first section
        { 300000, "L" },                        // loop off: it plays to its end and waits
        { 330000, "Enter" },                    // on to the next, at its marker to the last, to its end
        { 400000, "Left" }, { 400001, "Left" }, // back to the first section, stopped
        { 400002, "Enter" }, { 408000, "Space" }, // stopped early
        { 409000, "Enter" }, { 414000, "Right" }, // left by the arrow for the next
        { 424000, "Space" }, { 425000, "Left" },
        { 425001, "P" }, { 425002, "L" }, { 425003, "Enter" }, // a run-through: the loop is ignored
        { 500000, "P" }, { 500001, "Left" }, { 500002, "Left" }, { 500003, "L" }, // the loop off again
    };
    for (const Key& key : block)
        keys.push_back({ t + key.atMs, key.key });
}

QString pressList(qint64 runMs)
{
    std::vector<Key> keys;
    qint64 t = 0;
    for (; t + 500004 + 60000 <= runMs; t += 500004)
        practiceBlock(t, keys);
    // The rest of the twenty minutes: the first section looped, stopped at the end.
    keys.push_back({ t, "L" });
    keys.push_back({ t + 1, "Enter" });
    keys.push_back({ runMs, "Space" });
    QStringList parts;
    for (const Key& key : keys)
        parts << QString::number(key.atMs) + u':' + QString::fromLatin1(key.key);
    return parts.join(u',');
}

struct Figures {
    qint64 playedMs = 0;
    int passes = 0;
    int clean = 0;
    bool operator==(const Figures&) const = default;
};
using Tally = std::map<std::pair<std::string, int>, Figures>; // (section, tempo)

// Counts what the events of a run say was played: each section from its start to the next start
// or stop, never beyond its recording (a looped section's period); whole when it looped, went
// on into the next section, or stopped at the end of the playlist, not when a key stopped it or
// an arrow left it.
void countEvents(const std::vector<nlohmann::json>& events, int tempo, Tally& tally)
{
    std::map<std::string, qint64> lengths;
    std::set<qint64> stopKeys;
    std::set<qint64> arrowKeys;
    std::optional<std::pair<std::string, qint64>> last;
    for (const nlohmann::json& event : events) {
        if (event["event"] == "key" && event["action"] == "Stop")
            stopKeys.insert(event["frame"].get<qint64>());
        if (event["event"] == "key" && (event["action"] == "HandleNextSection" || event["action"] == "HandlePreviousSection"))
            arrowKeys.insert(event["frame"].get<qint64>());
        if (event["event"] == "section_start") {
            const std::string section = event["section"].get<std::string>();
            const qint64 frame = event["frame"].get<qint64>();
            if (last && last->first == section && !arrowKeys.count(frame))
                lengths[section] = frame - last->second;
            last = { section, frame };
        }
    }
    std::optional<std::pair<std::string, qint64>> open;
    const auto close = [&](qint64 frame, bool whole) {
        if (!open)
            return;
        qint64 frames = frame - open->second;
        if (lengths.count(open->first))
            frames = std::min(frames, lengths.at(open->first));
        Figures& figures = tally[{ open->first, tempo }];
        figures.playedMs += frames / kFramesPerMs;
        figures.passes += whole ? 1 : 0;
        figures.clean += whole ? 1 : 0;
        open.reset();
    };
    for (const nlohmann::json& event : events) {
        const qint64 frame = event["frame"].get<qint64>();
        if (event["event"] == "section_start") {
            close(frame, !arrowKeys.count(frame));
            open = { event["section"].get<std::string>(), frame };
        } else if (event["event"] == "state" && event["state"] == "stopped") {
            close(frame, !stopKeys.count(frame));
        }
    }
}

TEST(PracticeHour, AnHourOfScriptedPracticeIsLoggedExactly)
{
    QTemporaryDir documents;
    QTemporaryDir logs;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "QUORVEL_CMS_API_BASE", "QUORVEL_STORAGE_BASE", "QUORVEL_IMAGE_CDN_BASE", "QUORVEL_CMS_PROJECT_ID" })
        environment.insert(name, test::demo::environment().value(name));
    environment.insert("QUORVEL_DOCUMENTS_DIR", documents.path());

    Tally expected;
    const QString presses = pressList(kRunMs);
    for (const int tempo : { 88, 96, 104 }) {
        SCOPED_TRACE(tempo);
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-tool/quorvel-tool"),
                   { "render-run", test::demo::concertoId, "--movements", "1", "--out", "/dev/null", "--tempo",
                     QString::number(tempo), "--press", presses, "--practice-log", logs.path() });
        ASSERT_TRUE(tool.waitForFinished(240000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        std::vector<nlohmann::json> events;
        for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty())
                events.push_back(nlohmann::json::parse(line.toStdString()));
        }
        countEvents(events, tempo, expected);
    }

    QFile file(logs.path() + "/" + test::demo::concertoId + "/practice_log.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json log = nlohmann::json::parse(file.readAll().toStdString());
    EXPECT_EQ(log["version"], 1);
    Tally logged;
    for (const nlohmann::json& day : log["days"]) {
        for (const nlohmann::json& section : day["sections"]) {
            for (const nlohmann::json& entry : section["tempos"]) {
                Figures& figures = logged[{ section["sectionKey"].get<std::string>(), entry["tempo"].get<int>() }];
                figures.playedMs += entry["playedMs"].get<qint64>();
                figures.passes += entry["passes"].get<int>();
                figures.clean += entry["cleanPasses"].get<int>();
            }
        }
    }
    EXPECT_EQ(logged, expected);

    // The figures, for whoever reads the test's output.
    qint64 totalMs = 0;
    int totalPasses = 0;
    for (const auto& [key, figures] : logged) {
        std::printf("practice hour: section %s at %d: %.3f min, %d passes, %d clean\n", key.first.c_str(), key.second,
                    double(figures.playedMs) / 60000.0, figures.passes, figures.clean);
        totalMs += figures.playedMs;
        totalPasses += figures.passes;
    }
    std::printf("practice hour: %.3f minutes played in 60 minutes of practice, %d passes\n", double(totalMs) / 60000.0, totalPasses);
    EXPECT_EQ(logged.size(), 9u);
    EXPECT_GT(totalMs, 40 * 60000);
}

} // namespace
} // namespace quorvel
