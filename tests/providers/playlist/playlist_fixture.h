#pragma once
// A playlist holder wired to virtual time: a simulated engine whose voices advance with the
// virtual clock, a media cache of local files that arrive after chosen delays, and builders of
// small scores. The engine here only keeps time; the rendered-audio tests use the real one.
#include "providers/playlist/playlist_provider.h"
#include "support/playlist_parts.h"

#include "platform/preference_store.h"
#include "platform/virtual_scheduler.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <coroutine>
#include <map>
#include <set>
#include <memory>

namespace quorvel::test {

// Suspends a coroutine for a span of virtual time.
struct VirtualDelay {
    VirtualScheduler& scheduler;
    qint64 ms;
    // Suspends even for a span of 0 ms, which is why the callers test for a delay above zero first
    // and otherwise finish without waiting for the scheduler.
    bool await_ready() const noexcept { return false; }
    // The timer holds the bare handle, so the suspended coroutine has to exist until the timer
    // fires.
    void await_suspend(std::coroutine_handle<> handle) { scheduler.startTimer(std::chrono::milliseconds(ms), [handle] { handle.resume(); }); }
    void await_resume() const noexcept { }
};

class SimulatedBackend final : public PlaybackBackend {
public:
    struct Start {
        quint64 source;
        QString path;
        qint64 frame;
        VoiceId voice = 0;
        // A crossfade's voice: where in its source it begins, and over how many frames it fades in.
        qint64 position = 0;
        int fadeFrames = 0;
    };

    explicit SimulatedBackend(VirtualScheduler& scheduler) : _scheduler(scheduler) { }

    // Files the engine can load, with their lengths.
    void addFile(const QString& path, qint64 lengthMs) { _files[path] = lengthMs; }

    bool isInitialized() const override { return _initialized; }
    QCoro::Task<Result<void>> init() override
    {
        _initialized = true;
        co_return Result<void>();
    }
    QCoro::Task<Result<SourceId>> loadAsset(QString assetPath) override
    {
        assetLoads.append(assetPath);
        if (assetDelayMs > 0)
            co_await VirtualDelay { _scheduler, assetDelayMs };
        co_return _load(assetPath, 100);
    }
    QCoro::Task<Result<SourceId>> loadFile(QString path) override
    {
        const auto found = _files.find(path);
        if (found == _files.end())
            co_return fail(QStringLiteral("cannot open ") + path);
        co_return _load(path, found->second);
    }
    QCoro::Task<Result<SourceId>> loadUrl(QString address) override { co_return fail(QStringLiteral("offline: ") + address); }
    // The recordings play as fast as the ratio says: a recording of L ms lasts L × d / n.
    void setPlaybackRatio(int numerator, int denominator) override
    {
        ratioNumerator = numerator;
        ratioDenominator = denominator;
    }
    std::chrono::microseconds length(SourceId source) const override
    {
        const auto found = _sources.find(source);
        return std::chrono::microseconds(found == _sources.end() ? 0 : _heardMs(found->second.second) * 1000);
    }
    VoiceId play(SourceId source) override { return playAtFrame(source, currentFrame(), 1.0); }
    VoiceId playAtFrame(SourceId source, qint64 frame, double volume) override
    {
        if (!_sources.count(source))
            return 0;
        const VoiceId id = _nextId++;
        _voices[id] = Voice { source, frame, frame, volume, false };
        starts.push_back(Start { source, _sources.at(source).first, frame, id });
        return id;
    }
    VoiceId crossfadeIn(SourceId source, qint64 frame, double volume, qint64 position, int fadeFrames) override
    {
        if (!_sources.count(source))
            return 0;
        const VoiceId id = _nextId++;
        _voices[id] = Voice { source, frame - position, frame, volume, false };
        starts.push_back(Start { source, _sources.at(source).first, frame, id, position, fadeFrames });
        return id;
    }
    // The voice is heard until its fade out has run; a negative frame withdraws the fade.
    void crossfadeOut(VoiceId voice, qint64 frame, int fadeFrames) override
    {
        if (!_voices.count(voice))
            return;
        _voices[voice].endFrame = frame < 0 ? std::optional<qint64>() : std::optional<qint64>(frame + fadeFrames);
        fadeOuts.push_back({ voice, frame, fadeFrames });
    }
    void stop(VoiceId voice) override
    {
        if (!_voices.count(voice))
            return;
        _voices[voice].stopped = true;
        // Stopped before its frame came, the voice never sounded.
        if (currentFrame() < _voices[voice].beginFrame)
            withdrawn.insert(voice);
    }
    void setVolume(VoiceId voice, double volume) override
    {
        if (_voices.count(voice))
            _voices[voice].volume = volume;
    }
    double volume(VoiceId voice) const override
    {
        const auto found = _voices.find(voice);
        return found == _voices.end() ? 0.0 : found->second.volume;
    }
    std::chrono::microseconds position(VoiceId voice) const override
    {
        const auto found = _voices.find(voice);
        if (found == _voices.end() || found->second.stopped || currentFrame() < found->second.beginFrame)
            return std::chrono::microseconds(0);
        if (found->second.endFrame && currentFrame() >= *found->second.endFrame)
            return std::chrono::microseconds(0);
        const qint64 frames = currentFrame() - found->second.startFrame;
        const qint64 lengthFrames = _heardMs(_sources.at(found->second.source).second) * 48;
        if (frames < 0 || frames >= lengthFrames)
            return std::chrono::microseconds(0);
        return std::chrono::microseconds(frames * 1000 / 48);
    }
    std::optional<qint64> originFrame(VoiceId voice) const override
    {
        const auto found = _voices.find(voice);
        if (found == _voices.end() || found->second.stopped)
            return std::nullopt;
        return found->second.startFrame;
    }
    void seek(VoiceId voice, std::chrono::microseconds position) override
    {
        if (_voices.count(voice)) {
            _voices[voice].startFrame = currentFrame() - position.count() * 48 / 1000;
            _voices[voice].beginFrame = std::min(_voices[voice].beginFrame, currentFrame());
        }
    }
    QCoro::Task<void> disposeAll() override
    {
        _sources.clear();
        _voices.clear();
        co_return;
    }
    // Disposing a source ends every voice that plays it, as the engine does.
    void dispose(SourceId source) override
    {
        _sources.erase(source);
        for (auto& [id, voice] : _voices) {
            if (voice.source == source)
                voice.stopped = true;
        }
        ++disposals;
    }
    void setGlobalVolume(double volume) override { globalVolume = volume; }
    qint64 currentFrame() const override { return _scheduler.nowMs() * 48; }
    int sampleRate() const override { return 48000; }

    // False at the very frame a voice starts, since its position is still zero there; advance the
    // clock by at least 1 ms before asking.
    bool isSounding(VoiceId voice) const { return _voices.count(voice) && position(voice).count() > 0; }
    QString sourcePath(SourceId source) const
    {
        const auto found = _sources.find(source);
        return found == _sources.end() ? QString() : found->second.first;
    }

    std::vector<Start> starts;
    struct FadeOut {
        VoiceId voice;
        qint64 frame;
        int fadeFrames;
    };
    // Every crossfade out asked for, withdrawals (a negative frame) included.
    std::vector<FadeOut> fadeOuts;
    // Voices stopped before their start frame.
    std::set<VoiceId> withdrawn;
    // Every asset asked for, and how long each takes to load.
    QStringList assetLoads;
    qint64 assetDelayMs = 0;
    double globalVolume = 1.0;
    int disposals = 0;
    int ratioNumerator = 1;
    int ratioDenominator = 1;

private:
    qint64 _heardMs(qint64 recordedMs) const { return std::llround(double(recordedMs) * ratioDenominator / ratioNumerator); }
    struct Voice {
        SourceId source;
        // Where position 0 of the source falls, and the frame the voice is first heard on.
        qint64 startFrame;
        qint64 beginFrame;
        double volume;
        bool stopped;
        // The frame a crossfade out has ended the voice on.
        std::optional<qint64> endFrame = std::nullopt;
    };
    Result<SourceId> _load(const QString& path, qint64 lengthMs)
    {
        const SourceId id = _nextId++;
        _sources[id] = { path, lengthMs };
        return id;
    }

    VirtualScheduler& _scheduler;
    bool _initialized = false;
    quint64 _nextId = 1;
    std::map<QString, qint64> _files;
    std::map<SourceId, std::pair<QString, qint64>> _sources;
    std::map<VoiceId, Voice> _voices;
};

// A media cache whose files are local paths under "/cache/" and arrive after a chosen delay.
class DelayedMedia final : public PlaylistMedia {
public:
    explicit DelayedMedia(VirtualScheduler& scheduler) : _scheduler(scheduler) { }

    void addAudio(const QString& fileName, qint64 delayMs = 0) { _audio[fileName] = delayMs; }
    void removeAudio(const QString& fileName) { _audio.erase(fileName); }
    void addClicks(const QString& sectionKey, QList<ClickData> clicks) { _clicks[sectionKey] = std::move(clicks); }
    // Stores the preferences directly and adds nothing to the log of writes, so a test's own setup
    // is not counted as a write.
    void addPrefs(const SectionPrefs& prefs) { _prefs[prefs.sectionKey] = prefs; }
    // Every section file written, in order; a write of the same text as stored is not counted,
    // as the storage skips it.
    std::vector<SectionPrefs> writes;
    // Section keys whose file cannot be written.
    std::set<QString> failingWrites;

    QCoro::Task<AudioFile> readAudioFile(QString, QString fileName, QString) override
    {
        const auto found = _audio.find(fileName);
        // A file that is not there is reported by the flag and not as an error, and the path is
        // filled in all the same.
        if (found == _audio.end())
            co_return AudioFile { QStringLiteral("/cache/") + fileName, false };
        if (found->second > 0)
            co_await VirtualDelay { _scheduler, found->second };
        // The entry is not looked up again after the wait, so removing the file meanwhile does not
        // change the answer.
        co_return AudioFile { QStringLiteral("/cache/") + fileName, true };
    }
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString, QString sectionKey, QString) override
    {
        const auto found = _clicks.find(sectionKey);
        if (found == _clicks.end())
            co_return fail(QStringLiteral("no network"));
        // An explicit copy keeps the stored clicks in place for the next read.
        co_return QList<ClickData>(found->second);
    }
    QCoro::Task<Result<QString>> readImageFile(QString, QString imageRef) override
    {
        co_return QStringLiteral("/cache/images/") + imageRef + QStringLiteral(".jpg");
    }
    QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString, QString sectionKey) override
    {
        const auto found = _prefs.find(sectionKey);
        if (found == _prefs.end())
            co_return std::nullopt;
        // A copy: the compiler would move a stored value out of the map.
        co_return SectionPrefs(found->second);
    }

    QCoro::Task<Result<void>> writeSectionPrefs(QString, QString sectionKey, SectionPrefs prefs) override
    {
        // Checked before anything is stored, so after a failed write the old preferences are still
        // the ones read back.
        if (failingWrites.count(sectionKey))
            co_return fail(QStringLiteral("disk full"));
        const auto found = _prefs.find(sectionKey);
        if (found == _prefs.end() || !(found->second == prefs)) {
            _prefs[sectionKey] = prefs;
            writes.push_back(prefs);
        }
        co_return Result<void>();
    }
    QCoro::Task<Result<void>> updateSectionPrefs(QString scoreId, QString sectionKey, SectionPrefs prefs) override
    {
        // An update replaces the whole entry as a write does, with the same failures and the same
        // log.
        co_return co_await writeSectionPrefs(scoreId, sectionKey, prefs);
    }
    QString audioLayerUrl(const Score&, const Section& section, const QString& layerName) const override
    {
        // The section's own layer tempo wins over the default one: with none set, a section "a" at
        // default tempo 60 yields a name starting with "a_60_".
        return QStringLiteral("https://storage.test/demo/") + stemFileName(section.key, section.userLayerTempo.value_or(section.defaultTempo), layerName);
    }
    static QString stemFileName(const QString& sectionKey, int tempo, const QString& layer)
    {
        return sectionKey + QStringLiteral("_") + QString::number(tempo) + QStringLiteral("_") + layer + QStringLiteral(".mp3");
    }

private:
    VirtualScheduler& _scheduler;
    std::map<QString, qint64> _audio;
    std::map<QString, QList<ClickData>> _clicks;
    std::map<QString, SectionPrefs> _prefs;
};

// Recordings are files of a folder, for the real engine to read; click tracks come from memory,
// and there are no images and no saved section settings.
class FolderMedia final : public PlaylistMedia {
public:
    explicit FolderMedia(QString folder) : _folder(std::move(folder)) { }
    std::map<QString, QList<ClickData>> clicks;

    QCoro::Task<AudioFile> readAudioFile(QString, QString fileName, QString) override
    {
        const QString path = _folder + "/" + fileName;
        co_return AudioFile { path, QFile::exists(path) };
    }
    QCoro::Task<Result<QList<ClickData>>> readClickJsonFile(QString, QString sectionKey, QString) override
    {
        co_return clicks.count(sectionKey) ? clicks[sectionKey] : QList<ClickData>();
    }
    QCoro::Task<Result<QString>> readImageFile(QString, QString) override { co_return fail("no images here"); }
    QCoro::Task<std::optional<SectionPrefs>> readSectionPrefs(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<Result<void>> writeSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QCoro::Task<Result<void>> updateSectionPrefs(QString, QString, SectionPrefs) override { co_return Result<void>(); }
    QString audioLayerUrl(const Score&, const Section& section, const QString& layerName) const override
    {
        return "https://storage.test/" + section.key + "_" + QString::number(section.userLayerTempo.value_or(section.defaultTempo)) + "_" + layerName + ".mp3";
    }

private:
    QString _folder;
};

// One section of a test score.
struct SectionPlan {
    // Left implicit so that a test can list sections as { "a", 8000 }. The arguments are
    // positional: length, marker, continue, looped, skipped.
    SectionPlan(const char* key_, qint64 lengthMs_ = 30000, std::optional<qint64> markerMs_ = std::nullopt,
                std::optional<bool> autoContinue_ = std::nullopt, bool looped_ = false, bool skipped_ = false)
        : key(QString::fromUtf8(key_)), lengthMs(lengthMs_), markerMs(markerMs_), autoContinue(autoContinue_),
          looped(looped_), skipped(skipped_)
    {
    }
    QString key;
    qint64 lengthMs = 30000;
    std::optional<qint64> markerMs;
    std::optional<bool> autoContinue;
    bool looped = false;
    bool skipped = false;
};

// The keys of the sections, in order.
inline QStringList keysOf(const QList<Section>& sections)
{
    QStringList keys;
    for (const Section& section : sections)
        keys.append(section.key);
    return keys;
}

// The section's file list, the media cache and the engine all take their names from here, as in
// "a_75.mp3", so they cannot drift apart.
inline QString audioName(const QString& sectionKey, int tempo)
{
    return sectionKey + QStringLiteral("_") + QString::number(tempo) + QStringLiteral(".mp3");
}

// A section at default tempo 60 with tempos 60 and 75 (75 renders 60/75 of the length).
inline Section makeSection(const SectionPlan& plan, const QString& movementKey, const QString& scoreId)
{
    Section section;
    section.key = plan.key;
    section.name = plan.key;
    section.movementKey = movementKey;
    section.scoreId = scoreId;
    section.defaultTempo = 60;
    section.tempoRangeFull = { 60, 75 };
    section.step = 15;
    section.tempoRange = { 60, 75 };
    // One file for each tempo, in the order of the tempo range, so equal indexes belong together.
    for (int tempo : section.tempoRange)
        section.fileList.append(QStringLiteral("https://storage.test/demo/") + audioName(plan.key, tempo));
    section.clickDataUrl = QStringLiteral("https://storage.test/demo/") + plan.key + QStringLiteral("_click.json");
    // The model holds seconds, so 30000 becomes 30.0; provideFiles multiplies by 1000 again.
    section.defaultSectionLength = double(plan.lengthMs) / 1000.0;
    // Without a marker the field stays unset, which is different from a marker at 0.
    if (plan.markerMs)
        section.autoContinueMarker = std::chrono::milliseconds(*plan.markerMs);
    section.autoContinue = plan.autoContinue;
    section.looped = plan.looped;
    section.skipped = plan.skipped;
    section.metronomeAvailable = true;
    section.sectionImage = SectionImage { QStringLiteral("image"), SectionImageAsset { QStringLiteral("img-") + plan.key } };
    return section;
}

inline Movement makeMovement(const QString& key, int index, const QList<SectionPlan>& sections,
                             const QString& scoreId = QStringLiteral("score-1"), std::optional<int> renderTail = std::nullopt)
{
    Movement movement;
    movement.key = key;
    movement.index = index;
    movement.title = QStringLiteral("Movement ") + QString::number(index);
    // The movement names its score by id, so it has to be given the id later passed to makeScore.
    movement.score.ref = scoreId;
    movement.renderTail = renderTail;
    for (const SectionPlan& plan : sections)
        movement.setupSections.append(makeSection(plan, key, scoreId));
    return movement;
}

inline Score makeScore(const QString& id, const QList<Movement>& movements)
{
    Score score;
    score.id = id;
    score.setupMovements = movements;
    return score;
}

// The holder with its simulated surroundings.
struct PlaylistHarness {
    // Members are destroyed in reverse order. The holder comes last because it refers to all the
    // others, and the directory first because the preference file lies in it.
    QTemporaryDir directory;
    VirtualScheduler scheduler;
    SimulatedBackend backend { scheduler };
    DelayedMedia media { scheduler };
    PreferenceStore preferences { directory.path() + QStringLiteral("/preferences.ini") };
    PlaylistProvider provider { scheduler, backend, media, preferences };

    // Registers every section's files (cached, arriving at once) with the engine; the file at
    // tempo 75 is 60/75 of the default length.
    void provideFiles(const Score& score)
    {
        for (const Movement& movement : score.setupMovements) {
            for (const Section& section : movement.setupSections) {
                const qint64 length = qint64(*section.defaultSectionLength * 1000.0);
                for (int tempo : section.tempoRange) {
                    media.addAudio(audioName(section.key, tempo));
                    // An 8000 ms section gets 8000 * 60 / 75 = 6400 ms at tempo 75 and its full
                    // length at 60.
                    backend.addFile(QStringLiteral("/cache/") + audioName(section.key, tempo), length * 60 / tempo);
                }
            }
        }
    }

    // Picks the given movements, builds the playlist and starts the session.
    void startSession(const Score& score, const QList<Movement>& movements)
    {
        for (const Movement& movement : movements)
            provider.addMovement(score, movement);
        provider.buildPlaylist(score);
        // Needs at least one section in the built playlist, since first() is called on the list.
        // Clicks and preferences belong in the media before this point, so that setup can find
        // them.
        provider.initSessionPlayers(provider.playlist().sections().first().key);
        scheduler.advance(0);
    }

    // Frames at which voices of the given section started.
    std::vector<qint64> startsOf(const QString& sectionKey) const
    {
        std::vector<qint64> frames;
        for (const auto& start : backend.starts) {
            // The slash and the underscore enclose the whole key, so "a" does not match a file
            // such as "ba_60.mp3".
            if (start.path.contains(QStringLiteral("/") + sectionKey + QStringLiteral("_")))
                frames.push_back(start.frame);
        }
        return frames;
    }
};

// A 16-bit stereo wav at `rate` holding `samples` (interleaved, two bytes each), for the tests
// that play recordings of known content on a real engine.
inline QByteArray stereoPcm16Wav(const QByteArray& samples, quint32 rate)
{
    QByteArray wav;
    auto put32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav.append("RIFF");
    put32(quint32(36 + samples.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(16);
    wav.append("data");
    put32(quint32(samples.size()));
    wav.append(samples);
    return wav;
}

} // namespace quorvel::test
