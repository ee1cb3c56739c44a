// quorvel-tool render-run SCORE_ID --out FILE.wav [--movements 1,2] [--metronome] [--layers]
// [--tempo N] [--press MS:KEY,...]: plays a whole score as the program would (the score through
// the content service, then the cache; the playlist of the chosen movements; auto-continue as
// the score sets it, start-or-continue pressed again wherever a section ends without it) in
// virtual time on a manual audio device, writes the 48 kHz stereo render and prints one JSON line
// per sound event, layer switch, error, page shown, change of the playing state and key.
// --tempo chooses that tempo for every section that offers it, --layers switches the
// accompaniment stems on before the first start. --press plays the performer instead: the keys
// named as the help screen writes them ("0:Enter,12500:Page Down,20000:Space"), each at its
// millisecond of the run, go to the practice presenter as the window's keys do, nothing is
// started or continued but by them, and the run ends once nothing plays after the last key.
// --count-in BARS counts a section the performer starts in with 1 or 2 bars; --ladder
// [SECTION=]START:TARGET:N gives that section (by key or name; every section that has both
// tempos without one) a tempo ladder, which loops it until the ladder has played its N passes at
// the target. Their event lines: one per tempo change that took effect (its frame, the beat it
// landed on, where position 0 of the new recording falls), per ladder step, per count-in click.
// --tuning HZ plays the orchestra tuned to A = HZ (436 to 446): every voice resampled by HZ / 440,
// higher and faster by that ratio, the clicks and the timers with it.
// --take FILE [--balance B] renders a recorded take with its accompaniment instead
// (render_take.cpp).
//
// The render streams into the file (RF64 once it outgrows a plain WAV), so its memory does not
// grow with its length. A section without a recording gets an error event and is passed over
// as a performer would pass it (its own auto-continue, else the continue key); a run that does
// not end within twice its recordings' length (a saved loop, say), or whose clock stands still,
// is stopped with exit code 1.
// Nothing is written outside the output file and the cache: the preferences are kept in memory.
//
// --practice-log DIR adds what the run practised to the practice log of the score kept under DIR
// as under a data root (DIR/<score id>/practice_log.json), on the calendar of the wall clock at
// the start plus the run's virtual time; --practice-log - prints the run's own log as the last
// line instead ({"frame", "event": "practice_log", "log"}).
#include "commands.h"
#include "render_take.h"
#include "wav_writer.h"

#include "actions/practice/practice_presenter.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "controllers/persistent_data_controller.h"
#include "controllers/practice_log_store.h"
#include "platform/http_client.h"
#include "platform/http_reachability.h"
#include "platform/preference_store.h"
#include "platform/qt_scheduler.h"
#include "platform/settings.h"
#include "platform/virtual_scheduler.h"
#include "providers/navigation_provider.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/storage_playlist_media.h"
#include "providers/practice/practice_log_provider.h"
#include "providers/score_provider.h"
#include "platform/detached_task.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QSet>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <vector>

namespace quorvel::tool {

namespace {

// A ladder asked for on the command line: for one section (by key or name), or for every one.
struct LadderOption {
    std::optional<QString> section;
    TempoLadder ladder;
};

// "[SECTION=]START:TARGET:N"; none when it cannot be read.
std::optional<LadderOption> readLadder(const QString& text)
{
    LadderOption option;
    QString rest = text.trimmed();
    if (const qsizetype equals = rest.lastIndexOf(QLatin1Char('=')); equals >= 0) {
        option.section = rest.left(equals).trimmed();
        rest = rest.mid(equals + 1);
    }
    const QStringList parts = rest.split(QLatin1Char(':'));
    if (parts.size() != 3 || (option.section && option.section->isEmpty()))
        return std::nullopt;
    bool ok[3] = { false, false, false };
    option.ladder = TempoLadder { parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2]), false };
    if (!ok[0] || !ok[1] || !ok[2] || option.ladder.loopsPerStep < TempoLadder::kMinLoops
        || option.ladder.loopsPerStep > TempoLadder::kMaxLoops)
        return std::nullopt;
    return option;
}

// A key the performer presses, at its millisecond of the run.
struct Press {
    qint64 atMs;
    QKeyCombination key;
};

// "0:Enter,12500:Page Down" into presses in time order; none when any part cannot be read.
std::optional<QList<Press>> readPresses(const QString& text)
{
    QList<Press> presses;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        bool ok = false;
        const qint64 at = colon > 0 ? part.left(colon).trimmed().toLongLong(&ok) : 0;
        const std::optional<QKeyCombination> key = ok && at >= 0 ? keyFromName(part.mid(colon + 1)) : std::nullopt;
        if (!key)
            return std::nullopt;
        presses.append({ at, *key });
    }
    std::stable_sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.atMs < b.atMs; });
    return presses;
}

constexpr int kRate = 48000;
// Beyond twice its recordings, a run is stuck; this much more allows for the presses of the
// continue key and the last tails.
constexpr qint64 kRenderSlackMs = 60 * 1000;

QCoro::Task<void> fetchScore(PersistentDataController& storage, ScoreProvider& scores, QString id,
                             std::optional<Score>& out)
{
    // The holder learns which score it opens, as on every road into a score, with the revision
    // of the document it will read, so that a first revision check records that one.
    const Result<std::optional<InitScore>> document = co_await storage.readScoreData(id);
    scores.setCurrentScoreIdAndRevision(id, document && document->has_value() ? (**document).rev : QString());
    out = co_await scores.openScore(id);
}

// Whether the current section hands over to the next by itself at its marker.
bool continuesByItself(const PlaylistProvider& playlist)
{
    const Section* section = playlist.playlist().currentSection();
    return section && playlist.playlist().nextSection() && section->autoContinue == true
        && playlist.transport().activeMarker().has_value() && !section->looped;
}

// Forwards to the engine and reports every voice it starts, with its frame.
class ReportingBackend final : public PlaybackBackend {
public:
    ReportingBackend(PlaybackBackend& inner, std::function<void(SourceId, qint64)> onStart)
        : _inner(inner), _onStart(std::move(onStart)) { }
    bool isInitialized() const override { return _inner.isInitialized(); }
    QCoro::Task<Result<void>> init() override { return _inner.init(); }
    QCoro::Task<Result<SourceId>> loadAsset(QString p) override { return _inner.loadAsset(p); }
    QCoro::Task<Result<SourceId>> loadFile(QString p) override { return _inner.loadFile(p); }
    QCoro::Task<Result<SourceId>> loadUrl(QString a) override { return _inner.loadUrl(a); }
    void setPlaybackRatio(int numerator, int denominator) override { _inner.setPlaybackRatio(numerator, denominator); }
    std::chrono::microseconds length(SourceId s) const override { return _inner.length(s); }
    VoiceId play(SourceId s) override
    {
        _onStart(s, _inner.currentFrame());
        return _inner.play(s);
    }
    VoiceId playAtFrame(SourceId s, qint64 frame, double volume) override
    {
        _onStart(s, frame);
        return _inner.playAtFrame(s, frame, volume);
    }
    VoiceId crossfadeIn(SourceId s, qint64 frame, double volume, qint64 position, int fade) override
    {
        return _inner.crossfadeIn(s, frame, volume, position, fade);
    }
    void crossfadeOut(VoiceId v, qint64 frame, int fade) override { _inner.crossfadeOut(v, frame, fade); }
    void stop(VoiceId v) override { _inner.stop(v); }
    void setVolume(VoiceId v, double volume) override { _inner.setVolume(v, volume); }
    double volume(VoiceId v) const override { return _inner.volume(v); }
    std::chrono::microseconds position(VoiceId v) const override { return _inner.position(v); }
    std::optional<qint64> originFrame(VoiceId v) const override { return _inner.originFrame(v); }
    void seek(VoiceId v, std::chrono::microseconds p) override { _inner.seek(v, p); }
    QCoro::Task<void> disposeAll() override { return _inner.disposeAll(); }
    void dispose(SourceId s) override { _inner.dispose(s); }
    void setGlobalVolume(double volume) override { _inner.setGlobalVolume(volume); }
    qint64 currentFrame() const override { return _inner.currentFrame(); }
    int sampleRate() const override { return _inner.sampleRate(); }

private:
    PlaybackBackend& _inner;
    std::function<void(SourceId, qint64)> _onStart;
};

// The saved section settings are read as the program reads them, but a render never writes
// them: choosing a tempo for a render must not change what the performer saved.
class ReadOnlyPrefsMedia final : public PlaylistMedia {
public:
    explicit ReadOnlyPrefsMedia(PlaylistMedia& inner) : _inner(inner) { }
    QCoro::Task<AudioFile> readAudioFile(QString s, QString f, QString a) override { return _inner.readAudioFile(s, f, a); }
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString s, QString k, QString a) override
    {
        return _inner.readClickJsonFile(s, k, a);
    }
    QCoro::Task<Result<QString>> readImageFile(QString s, QString r) override { return _inner.readImageFile(s, r); }
    QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString s, QString k) override
    {
        return _inner.readSectionPrefs(s, k);
    }
    QCoro::Task<Result<void>> writeSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> updateSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QString audioLayerUrl(const Score& score, const Section& section, const QString& layer) const override
    {
        return _inner.audioLayerUrl(score, section, layer);
    }

private:
    PlaylistMedia& _inner;
};

// ---- The practice log of the run (--practice-log) -------------------------------------------

// A log that lives only as long as the run, for printing.
class InMemoryPracticeLogs final : public PracticeLogStore {
public:
    InMemoryPracticeLogs() : PracticeLogStore(QString()) { }
    Result<Read> read(const QString& scoreId) const override { return Read { PracticeLog(scoreId), {}, {} }; }
    Result<void> write(const PracticeLog&) const override { return {}; }
};

// Follows the run's transport as the program's practice log does, on the wall clock of the start
// plus the virtual time of the run.
struct RunPracticeLog {
    static constexpr QLatin1StringView kPrint { "-" };

    RunPracticeLog(const QString& target, PlaylistProvider& playlist, PlaybackBackend& backend, VirtualScheduler& scheduler)
        : printed(target == kPrint)
        , store(printed ? std::unique_ptr<PracticeLogStore>(new InMemoryPracticeLogs)
                        : std::make_unique<PracticeLogStore>(target))
        , log(playlist, backend, *store, scheduler,
              [&scheduler, start = QDateTime::currentDateTime()] { return start.addMSecs(scheduler.nowMs()); })
    {
    }

    // Ends the pass under way, writes the log and prints it when asked to.
    void finish(const Score& score, qint64 frame, QTextStream& out)
    {
        log.finish();
        const PracticeLog* kept = log.log(score.id);
        if (!printed || !kept)
            return;
        const nlohmann::ordered_json line { { "frame", frame }, { "event", "practice_log" }, { "log", kept->toJson() } };
        out << QString::fromStdString(line.dump()) << "\n";
        out.flush();
    }

    bool printed;
    std::unique_ptr<PracticeLogStore> store;
    PracticeLogProvider log;
};

} // namespace

// The count-in and the ladders of the command line; gives how much longer the ladders make the
// run, in milliseconds.
qint64 setUpPracticeAids(PlaylistProvider& playlist, std::optional<int> countInBars, const QList<LadderOption>& ladders,
                         QTextStream& err)
{
    if (countInBars) {
        playlist.setCountInEnabled(true);
        playlist.setCountInBars(*countInBars);
    }
    qint64 extraMs = 0;
    for (const LadderOption& option : ladders) {
        QStringList keys;
        for (const Section& section : playlist.playlist().sections()) {
            const bool named = !option.section || section.key == *option.section || section.name == *option.section;
            if (named && option.ladder.fits(section.tempoRange))
                keys.append(section.key);
        }
        if (keys.isEmpty())
            err << "warning: no section takes the ladder " << option.ladder.startTempo << ":" << option.ladder.targetTempo << "\n";
        for (const QString& key : keys) {
            // The start tempo first, as the ladder starts there; then the ladder and its loop.
            QCoro::waitFor(playlist.setUserTempo(option.ladder.startTempo, key));
            playlist.setCurrentSectionByKey(key);
            playlist.setLadder(key, option.ladder);
            QCoro::waitFor(playlist.saveSectionPrefs(key));
            const Section* section = playlist.playlist().section(key);
            const double defaultMs = section->defaultSectionLength.value_or(0.0) * 1000.0;
            for (int tempo : LadderClimb::plan(LadderClimb::rungs(*section, option.ladder), option.ladder.loopsPerStep,
                                               int(LadderClimb::rungs(*section, option.ladder).size()) * option.ladder.loopsPerStep))
                extraMs += qint64(defaultMs * section->defaultTempo / std::max(tempo, 1));
        }
    }
    if (!playlist.playlist().sections().isEmpty())
        playlist.setMovementIndexByKey(playlist.playlist().sections().first().movementKey);
    return extraMs;
}

int renderRun(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    SettingsResult loaded = loadSettings(SettingsInput { arguments });
    if (const QString problem = loaded.toolError(); !problem.isEmpty()) {
        err << problem << "\n";
        return 2;
    }
    QString scoreId;
    QString outPath;
    std::optional<QList<int>> movementNumbers;
    bool metronome = false;
    bool layers = false;
    std::optional<int> tempo;
    std::optional<QList<Press>> presses;
    // A take with its accompaniment, instead of the score (render_take.cpp).
    QString takeFile;
    double balance = 0.0;
    std::optional<QString> practiceLogTarget;
    std::optional<int> countInBars;
    QList<LadderOption> ladders;
    std::optional<Tuning> tuning;
    const QStringList args = loaded.remainingArguments;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size()) {
            outPath = args[++i];
        } else if (args[i] == "--movements" && i + 1 < args.size()) {
            QList<int> numbers;
            for (const QString& part : args[++i].split(',', Qt::SkipEmptyParts)) {
                bool ok = false;
                numbers.append(part.trimmed().toInt(&ok));
                if (!ok) {
                    err << "--movements takes numbers separated by commas\n";
                    return 2;
                }
            }
            movementNumbers = numbers;
        } else if (args[i] == "--metronome") {
            metronome = true;
        } else if (args[i] == "--layers") {
            layers = true;
        } else if (args[i] == "--tempo" && i + 1 < args.size()) {
            bool ok = false;
            tempo = args[++i].toInt(&ok);
            if (!ok || *tempo <= 0) {
                err << "--tempo takes a tempo in beats per minute\n";
                return 2;
            }
        } else if (args[i] == "--press" && i + 1 < args.size()) {
            presses = readPresses(args[++i]);
            if (!presses || presses->isEmpty()) {
                err << "--press takes MS:KEY pairs separated by commas, keys named as the help writes them "
                       "(Enter, Space, Page Down, Left, S, ...)\n";
                return 2;
            }
        } else if (args[i] == "--take" && i + 1 < args.size()) {
            takeFile = args[++i];
        } else if (args[i] == "--balance" && i + 1 < args.size()) {
            bool ok = false;
            balance = args[++i].toDouble(&ok);
            if (!ok || balance < -1.0 || balance > 1.0) {
                err << "--balance takes a number from -1 (the orchestra alone) to 1 (the take alone)\n";
                return 2;
            }
        } else if (args[i] == "--practice-log" && i + 1 < args.size()) {
            practiceLogTarget = args[++i];
            if (practiceLogTarget->isEmpty()) {
                err << "--practice-log takes a folder, or - to print the log\n";
                return 2;
            }
        } else if (args[i] == "--count-in" && i + 1 < args.size()) {
            bool ok = false;
            countInBars = args[++i].toInt(&ok);
            if (!ok || *countInBars < 1 || *countInBars > CountIn::kMaxBars) {
                err << "--count-in takes 1 or 2 bars\n";
                return 2;
            }
        } else if (args[i] == "--ladder" && i + 1 < args.size()) {
            const std::optional<LadderOption> ladder = readLadder(args[++i]);
            if (!ladder) {
                err << "--ladder takes [SECTION=]START:TARGET:N, N from 1 to 8\n";
                return 2;
            }
            ladders.append(*ladder);
        } else if (args[i] == "--tuning" && i + 1 < args.size()) {
            bool ok = false;
            const int hz = args[++i].toInt(&ok);
            if (!ok || hz < Tuning::kLowestHz || hz > Tuning::kHighestHz) {
                err << "--tuning takes the orchestra's A in whole Hz, " << Tuning::kLowestHz << " to " << Tuning::kHighestHz << "\n";
                return 2;
            }
            tuning = Tuning { hz };
        } else if (scoreId.isEmpty() && !args[i].startsWith("--")) {
            scoreId = args[i];
        } else {
            err << "unknown argument " << args[i] << "\n";
            return 2;
        }
    }
    if (!takeFile.isEmpty() && !outPath.isEmpty())
        return renderTakeRun(*loaded.settings, scoreId, takeFile, outPath, balance);
    if (scoreId.isEmpty() || outPath.isEmpty()) {
        err << "usage: quorvel-tool render-run SCORE_ID --out FILE.wav [--movements 1,2] [--metronome] [--layers] [--tempo N] "
               "[--press MS:KEY,...] [--count-in BARS] [--ladder [SECTION=]START:TARGET:N] [--practice-log DIR|-] [--tuning HZ]\n"
               "       quorvel-tool render-run [SCORE_ID] --take FILE --out FILE.wav [--balance B]\n";
        return 2;
    }

    // The score comes the normal way: the content service, then the cache.
    QtScheduler realTime;
    HttpClient http;
    HttpReachability reachability(loaded.settings->cmsApiBase, realTime);
    PersistentDataController storage(http, *loaded.settings, reachability);
    ScoreProvider scores(storage);
    std::optional<Score> score;
    QCoro::waitFor(fetchScore(storage, scores, scoreId, score));
    if (!score) {
        err << "no score " << scoreId << " from the content service or the cache";
        if (!scores.loadError().isEmpty())
            err << ": " << scores.loadError();
        err << "\n";
        return 1;
    }

    // The program's settings, with the metronome switched on only when asked for; kept in
    // memory only.
    const std::unique_ptr<PreferenceStore> preferences = PreferenceStore::unsaved();
    preferences->setBool(PreferenceKeys::metronomeMuted, !metronome);

    WavWriter wav(outPath, kRate, 2);
    if (const Result<void> opened = wav.open(); !opened) {
        err << opened.error() << "\n";
        return 1;
    }

    auto device = std::make_unique<audio::ManualDevice>();
    audio::ManualDevice* manual = device.get();
    audio::AudioEngine engine(std::move(device));
    EnginePlaybackBackend engineBackend(engine, &http);
    VirtualScheduler scheduler;
    QString writeError;
    scheduler.setRenderHook([&](qint64 from, qint64 to) {
        if (!manual->isStarted() || !writeError.isEmpty())
            return;
        const auto frames = manual->render(int((to - from) * kRate / 1000));
        if (const Result<void> written = wav.write(frames.data(), qint64(frames.size() / 2)); !written)
            writeError = written.error();
    });

    PlaylistProvider* holder = nullptr;
    auto printEvent = [&](qint64 frame, const char* event, const QString& section) {
        nlohmann::ordered_json line;
        line["frame"] = frame;
        line["event"] = event;
        line["section"] = section.toStdString();
        out << QString::fromStdString(line.dump()) << "\n";
        out.flush();
    };
    ReportingBackend backend(engineBackend, [&](PlaybackBackend::SourceId source, qint64 frame) {
        if (!holder)
            return;
        const QString key = holder->playlist().current().sectionKey.value_or(QString());
        if (source == holder->metronome().bellSource())
            printEvent(frame, "bell", key);
        else if (source == holder->metronome().clickSource())
            printEvent(frame, "click", key);
        else
            for (const PlayerPool& pool : holder->sources().pools())
                if (pool.audioSource == source)
                    printEvent(frame, "section_start", pool.sectionKey);
    });
    StoragePlaylistMedia storageMedia(storage);
    ReadOnlyPrefsMedia media(storageMedia);
    PlaylistProvider playlist(scheduler, backend, media, *preferences);
    holder = &playlist;
    std::optional<RunPracticeLog> practiceLog;
    if (practiceLogTarget) {
        practiceLog.emplace(*practiceLogTarget, playlist, backend, scheduler);
        QCoro::waitFor(practiceLog->log.load(score->id, score->shortTitle));
    }
    auto printError = [&](const QString& text) {
        nlohmann::ordered_json line { { "frame", engine.frameClock() }, { "event", "error" }, { "text", text.toStdString() } };
        out << QString::fromStdString(line.dump()) << "\n";
        out.flush();
    };
    // From the session start on, so that a recording that cannot be loaded is reported too.
    QObject::connect(&playlist, &PlaylistProvider::errorRaised, printError);

    for (const Movement& movement : score->setupMovements) {
        if (!movementNumbers || movementNumbers->contains(movement.index))
            playlist.addMovement(*score, movement);
    }
    playlist.buildPlaylist(*score);
    if (playlist.playlist().sections().isEmpty()) {
        err << "no sections to play\n";
        return 1;
    }
    QCoro::waitFor(playlist.initSessionPlayers(playlist.playlist().sections().first().key));
    if (playlist.sources().pools().size() != playlist.playlist().sections().size())
        err << "warning: " << playlist.status().error() << "\n";
    playlist.setMovementIndexByKey(playlist.playlist().sections().first().movementKey);

    // The keys go where the window's go: to the practice presenter, through its key map.
    NavigationProvider navigation;
    PracticePresenter presenter(playlist, navigation, scheduler);
    const auto printLine = [&](const nlohmann::ordered_json& line) {
        out << QString::fromStdString(line.dump()) << "\n";
        out.flush();
    };
    const auto keyOrNull = [](const std::optional<QString>& key) {
        return key ? nlohmann::ordered_json(key->toStdString()) : nlohmann::ordered_json();
    };
    QObject::connect(&presenter, &PracticePresenter::keyHandled, [&](QKeyCombination key, const QString& action) {
        printLine({ { "frame", engine.frameClock() }, { "event", "key" }, { "key", keyName(key).toStdString() },
                    { "action", action.isEmpty() ? nlohmann::ordered_json() : nlohmann::ordered_json(action.toStdString()) } });
    });

    bool wasPlaying = false;
    bool layersOn = playlist.mixer().layersEnabled();
    PracticePresenter::Pages pages;
    QObject::connect(&playlist, &PlaylistProvider::changed, [&] {
        const bool isPlaying = playlist.transport().isPlaying();
        if (wasPlaying && !isPlaying)
            printEvent(engine.frameClock(), "stop", playlist.playlist().current().sectionKey.value_or(QString()));
        if (isPlaying != wasPlaying)
            printLine({ { "frame", engine.frameClock() }, { "event", "state" }, { "state", isPlaying ? "playing" : "stopped" } });
        wasPlaying = isPlaying;
        if (playlist.mixer().layersEnabled() != layersOn) {
            layersOn = playlist.mixer().layersEnabled();
            nlohmann::ordered_json line { { "frame", engine.frameClock() }, { "event", "layers" }, { "enabled", layersOn } };
            out << QString::fromStdString(line.dump()) << "\n";
            out.flush();
        }
        if (presenter.pages() != pages) {
            pages = presenter.pages();
            printLine({ { "frame", engine.frameClock() }, { "event", "page" }, { "current", keyOrNull(pages.current) },
                        { "next", keyOrNull(pages.next) } });
        }
    });

    if (tuning)
        playlist.setTuning(*tuning);
    if (tempo) {
        QStringList keys;
        for (const Section& section : playlist.playlist().sections()) {
            if (section.tempoRange.contains(*tempo))
                keys.append(section.key);
        }
        if (keys.isEmpty())
            err << "warning: no section offers tempo " << *tempo << "\n";
        for (const QString& key : keys)
            QCoro::waitFor(playlist.setUserTempo(*tempo, key));
        // The tempo in force is the current section's again before the first start.
        playlist.setMovementIndexByKey(playlist.playlist().sections().first().movementKey);
    }
    if (layers) {
        QCoro::waitFor(playlist.setLayersEnabled(true));
        if (!playlist.mixer().layersEnabled())
            err << "warning: layers stay off: " << playlist.status().error() << "\n";
    }

    // The recordings' length bounds the run: a section without one counts with its stated length.
    qint64 expectedMs = 0;
    for (const Section& section : playlist.playlist().sections()) {
        const PlayerPool* pool = playlist.sources().pool(section.key);
        expectedMs += pool ? backend.length(pool->audioSource).count() / 1000
                           : qint64(section.defaultSectionLength.value_or(0.0) * 1000.0);
    }
    expectedMs += setUpPracticeAids(playlist, countInBars, ladders, err);
    std::map<QString, int> ladderPasses;
    QObject::connect(&playlist, &PlaylistProvider::tempoChanged,
                     [&](const QString& section, int from, int to, qint64 frame, int beat) {
                         // At a start (beat 0) the new recording begins on the frame itself.
                         std::optional<qint64> origin = backend.originFrame(playlist.transport().currentHandle());
                         if (beat == 0)
                             origin = frame;
                         printLine({ { "frame", frame }, { "event", "tempo" }, { "section", section.toStdString() },
                                     { "from", from }, { "to", to }, { "beat", beat },
                                     { "origin", origin && beat >= 0 ? nlohmann::ordered_json(*origin) : nlohmann::ordered_json() } });
                     });
    QObject::connect(&playlist, &PlaylistProvider::ladderStepped,
                     [&](const QString& section, int from, int to, int rung, qint64 frame) {
                         printLine({ { "frame", frame }, { "event", "ladder" }, { "section", section.toStdString() },
                                     { "from", from }, { "to", to }, { "rung", rung } });
                     });
    QObject::connect(&playlist, &PlaylistProvider::countInClicked, [&](const QString& section, int beat, bool bell, qint64 frame) {
        printLine({ { "frame", frame }, { "event", "count_in" }, { "section", section.toStdString() }, { "beat", beat },
                    { "bell", bell } });
    });
    // A section climbing a ladder loops until the ladder has played its passes at the target;
    // then it plays on as the score has it.
    QObject::connect(&playlist, &PlaylistProvider::sectionStarted, [&](quint64, qint64) {
        const Section* section = playlist.playlist().currentSection();
        if (!section || !section->ladder || !section->looped)
            return;
        const int passes = ++ladderPasses[section->key];
        const int planned = int(LadderClimb::rungs(*section, *section->ladder).size()) * section->ladder->loopsPerStep;
        if (passes >= planned)
            startDetached(playlist.toggleLooped(), QStringLiteral("ending the ladder's loop"));
    });
    const qint64 limitMs = std::max(2 * expectedMs, presses ? presses->last().atMs : 0) + kRenderSlackMs;

    // The watchdog counts the frames it advanced as well as the clock, and a timer that starts
    // itself again at no delay stops the clock's advance: a run can neither outlive its limit
    // nor spin with the clock standing still.
    scheduler.setSpinLimit(100'000);
    const qint64 frameLimit = limitMs / Scheduler::FrameInterval.count() + 1;
    qint64 frames = 0;
    // A tempo change loads its recordings while the section plays on; their loading takes the
    // machine's time, which must not pass as the music's, so the virtual clock waits for them.
    const auto awaitTempoLoads = [&] {
        QElapsedTimer waited;
        waited.start();
        while ((playlist.isLoadingTempo() || playlist.appState() == AppState::loading) && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    };
    bool stuck = false;
    if (presses) {
        // The performer's keys, each at its millisecond of the run; what still plays after the
        // last one plays on below, with no press but theirs.
        const qint64 runStartMs = scheduler.nowMs();
        qsizetype next = 0;
        while (next < presses->size() && writeError.isEmpty()) {
            if (scheduler.nowMs() >= limitMs || scheduler.spun()) {
                stuck = true;
                break;
            }
            const qint64 elapsed = scheduler.nowMs() - runStartMs;
            while (next < presses->size() && presses->at(next).atMs <= elapsed)
                presenter.handleKey(presses->at(next++).key);
            awaitTempoLoads();
            if (next < presses->size())
                scheduler.advance(std::clamp<qint64>(presses->at(next).atMs - elapsed, 1, Scheduler::FrameInterval.count()));
        }
    } else {
        playlist.startOrContinue();
    }
    qint64 quietFrames = 0;
    QSet<QString> passedOver;
    while (!stuck && playlist.transport().isPlaying() && writeError.isEmpty()) {
        if (scheduler.nowMs() >= limitMs || ++frames > frameLimit || scheduler.spun()) {
            stuck = true;
            break;
        }
        awaitTempoLoads();
        scheduler.advance(Scheduler::FrameInterval.count());
        const Section* current = playlist.playlist().currentSection();
        const QString key = current ? current->key : QString();
        const bool hasRecording = playlist.sources().pool(key) != nullptr;
        if (!hasRecording && playlist.transport().isPlaying() && !passedOver.contains(key)) {
            passedOver.insert(key);
            printError(QStringLiteral("Section %1 has no recording and is passed over").arg(key));
        }
        // A section that ended without continuing by itself: the performer presses the continue
        // key. One without a recording that continues at its marker is left to do so, so that
        // the sections after it start where they would; any other the performer skips, as the
        // continue key does nothing while a section has no voice.
        const quint64 voice = playlist.transport().currentHandle();
        const bool silent = hasRecording ? (voice && backend.position(voice).count() == 0) : !continuesByItself(playlist);
        quietFrames = silent ? quietFrames + 1 : 0;
        if (quietFrames > 2) {
            // The performer of --press has no more keys: what has ended stays ended.
            if (presses)
                break;
            quietFrames = 0;
            if (hasRecording)
                playlist.startOrContinue();
            else if (playlist.playlist().nextSection())
                playlist.skipToNextSection();
            else
                playlist.stop();
        }
    }
    if (stuck) {
        printError(scheduler.spun() ? QStringLiteral("The run's clock stood still and the run was stopped")
                                    : QStringLiteral("The run did not end within %1 s and was stopped").arg(limitMs / 1000));
        playlist.stop();
    }
    scheduler.advance(2000); // let the last tails and clicks ring out
    if (practiceLog)
        practiceLog->finish(*score, engine.frameClock(), out);

    if (!writeError.isEmpty()) {
        err << writeError << "\n";
        return 1;
    }
    if (const Result<void> finished = wav.finish(); !finished) {
        err << finished.error() << "\n";
        return 1;
    }
    if (stuck) {
        err << "the run did not end within " << limitMs / 1000 << " s\n";
        return 1;
    }
    return 0;
}

} // namespace quorvel::tool
