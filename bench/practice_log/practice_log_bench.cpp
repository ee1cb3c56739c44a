// Figures for the practice log, with a log of a year of daily practice of a score (365 days,
// 12 sections, 3 tempos each):
// - log_ui_per_section_change_ms: what the window's thread spends on the log at a section change
//   (a looped section's loop point): the holder's handling of the section start, which ends the
//   pass and applies it, and the hand-over of the log's copy to the background write, timed
//   around the holder's own slot and timer; the median and the worst of 300 loop points;
// - log_write_ms: the background write of that log (its JSON text, written atomically);
// - log_read_ms: reading it back (size cap, JSON, the strict reader);
// - log_file_kb: its size.
// The playback holder runs on the simulated engine its tests use, in virtual time. Prints one
// JSON line per figure.
#include "providers/playlist/playlist_fixture.h"

#include "controllers/practice_log_store.h"
#include "providers/practice/practice_log_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

using namespace quorvel;
using namespace quorvel::test;

// Hands the holder's timers to the virtual scheduler and times each callback it runs.
class TimingScheduler final : public Scheduler {
public:
    explicit TimingScheduler(Scheduler& inner) : _inner(inner) { }
    qint64 nowMs() const override { return _inner.nowMs(); }
    Id startTimer(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        return _inner.startTimer(delay, [this, callback = std::move(callback)] {
            QElapsedTimer clock;
            clock.start();
            callback();
            pendingNs += clock.nsecsElapsed();
        });
    }
    void cancelTimer(Id id) override { _inner.cancelTimer(id); }
    Id startTicker(std::function<void(qint64)> onFrame) override { return _inner.startTicker(std::move(onFrame)); }
    void stopTicker(Id id) override { _inner.stopTicker(id); }

    qint64 pendingNs = 0;

private:
    Scheduler& _inner;
};

// Counts the writes it has finished.
class CountingLogStore final : public PracticeLogStore {
public:
    using PracticeLogStore::PracticeLogStore;
    Result<void> write(const PracticeLog& log) const override
    {
        Result<void> written = PracticeLogStore::write(log);
        ++finished;
        return written;
    }
    mutable std::atomic<int> finished { 0 };
};

PracticeLog yearOfPractice(const QString& scoreId)
{
    PracticeLog log(scoreId);
    const QDate today = QDate::currentDate();
    for (int day = 365; day >= 1; --day) {
        for (int section = 0; section < 12; ++section) {
            for (int tempo : { 84, 88, 92 }) {
                PracticePass pass;
                pass.movementKey = QStringLiteral("m%1").arg(section / 4);
                pass.sectionKey = QStringLiteral("history-section-%1").arg(section);
                pass.day = today.addDays(-day);
                pass.playedMs = { { tempo, 60000 + day * 7 } };
                pass.passTempo = tempo;
                pass.clean = day % 2 == 0;
                log.addPass(pass);
            }
        }
    }
    return log;
}

struct Figures {
    double medianUiMs = 0;
    double worstUiMs = 0;
    double writeMs = 0;
    double readMs = 0;
    double fileKb = 0;
};

Figures measure()
{
    Figures figures;
    PlaylistHarness harness;
    const QString root = harness.directory.path() + QStringLiteral("/root");
    CountingLogStore store(root);
    const PracticeLog history = yearOfPractice(QStringLiteral("score-1"));

    QElapsedTimer clock;
    clock.start();
    if (!store.write(history))
        std::abort();
    figures.writeMs = clock.nsecsElapsed() / 1e6;
    figures.fileKb = QFileInfo(*store.path(QStringLiteral("score-1"))).size() / 1024.0;
    clock.restart();
    if (!store.read(QStringLiteral("score-1")))
        std::abort();
    figures.readMs = clock.nsecsElapsed() / 1e6;

    // Around the holder's slot: connected before it is made, and after.
    qint64 startedAt = 0;
    std::vector<double> perChange;
    QObject::connect(&harness.provider, &PlaylistProvider::sectionStarted, [&] {
        clock.restart();
        startedAt = 1;
    });
    TimingScheduler timing(harness.scheduler);
    PracticeLogProvider log(harness.provider, harness.backend, store, timing);
    qint64 handlerNs = 0;
    QObject::connect(&harness.provider, &PlaylistProvider::sectionStarted, [&] {
        if (startedAt)
            handlerNs = clock.nsecsElapsed();
    });

    QList<SectionPlan> sections { SectionPlan("a", 2000, std::nullopt, std::nullopt, true) };
    for (int i = 1; i < 6; ++i)
        sections.append(SectionPlan(QStringLiteral("s%1").arg(i).toUtf8().constData(), 2000));
    const Movement movement = makeMovement(QStringLiteral("m1"), 1, sections, QStringLiteral("score-1"));
    const Score score = makeScore(QStringLiteral("score-1"), { movement });
    harness.provideFiles(score);
    harness.startSession(score, { movement });
    harness.provider.setMovementIndexByKey(QStringLiteral("m1"));
    QCoro::waitFor(log.load(QStringLiteral("score-1")));

    harness.provider.startOrContinue();
    harness.scheduler.advance(100);
    for (int change = 0; change < 300; ++change) {
        handlerNs = 0;
        timing.pendingNs = 0;
        harness.scheduler.advance(2000);
        perChange.push_back((handlerNs + timing.pendingNs) / 1e6);
        // The background write of the change ends before the next loop point, as it does in
        // two seconds of real time.
        QElapsedTimer wait;
        wait.start();
        while (store.finished < change + 2 && wait.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            harness.scheduler.advance(0);
        }
    }
    harness.provider.stop();
    log.finish();
    std::sort(perChange.begin(), perChange.end());
    figures.medianUiMs = perChange[perChange.size() / 2];
    figures.worstUiMs = perChange.back();
    return figures;
}

void practice_log(benchmark::State& state)
{
    Figures figures;
    for (auto _ : state)
        figures = measure();
    state.counters["log_ui_per_section_change_median_ms"] = figures.medianUiMs;
    state.counters["log_ui_per_section_change_worst_ms"] = figures.worstUiMs;
    state.counters["log_write_ms"] = figures.writeMs;
    state.counters["log_read_ms"] = figures.readMs;
    state.counters["log_file_kb"] = figures.fileKb;
}

class CounterReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median")
                continue;
            for (const auto& [name, counter] : run.counters) {
                const std::string unit = name.size() > 3 && name.compare(name.size() - 3, 3, "_kb") == 0 ? "kB" : "ms";
                std::printf("{\"name\": \"%s\", \"value\": %.3f, \"unit\": \"%s\"}\n", name.c_str(), double(counter), unit.c_str());
            }
            std::fflush(stdout);
        }
    }
};

} // namespace

BENCHMARK(practice_log)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorvel.*.info=false\nPlaylistProvider.info=false\nPlaylistProvider.debug=false\nPlaylistProvider.warning=false"));
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
