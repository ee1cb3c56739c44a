/*
 * Records a take for each section that starts while recording is on, keeps the list of takes for
 * the playlist's score, and plays, compares and exports them. A capture runs from _startTake to
 * _onCaptureFinished, with its record held in _captures between the two. Disk work goes to a
 * background worker with a copy of the store, and the list in memory follows once the worker
 * succeeds. Coroutines take a ticket before they wait and check it before touching members.
 * Listening goes through listen() and stopListening(), which share the voices, sources and ticker.
 */
#include "providers/recorder/takes_provider.h"

#include "providers/recorder/take_mix.h"

#include "providers/playlist/engine_playback_backend.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/playlist/section_sources.h"

#include "audio/take_file.h"
#include "platform/background_work.h"
#include "platform/detached_task.h"
#include "platform/preference_store.h"
#include "services/remote_addresses.h"

#include <QCoroFuture>
#include <QLoggingCategory>

#include <algorithm>

namespace quorvel {

namespace {

Q_LOGGING_CATEGORY(lcTakes, "quorvel.takes")

QString interruptionText(const audio::CaptureReport& report)
{
    // An empty text means the capture ended as intended. _onCaptureFinished relies on that to
    // decide whether to mark the take as interrupted and show a message.
    switch (report.end) {
    case audio::CaptureReport::End::Completed:
    case audio::CaptureReport::End::Stopped:
        return QString();
    case audio::CaptureReport::End::InputLost:
        return QStringLiteral("the input device was lost");
    case audio::CaptureReport::End::WriteFailed:
        return report.reason.isEmpty() ? QStringLiteral("the take could not be written") : report.reason;
    }
    return QString();
}

// A start placed this far ahead lands on its frame on any device.
audio::FrameCount startLead(const audio::AudioEngine& engine)
{
    // With buffers of 256 frames this is 1024 frames, about 21 ms at 48000.
    return 4 * audio::FrameCount(engine.settings().bufferFrames);
}

} // namespace

TakesProvider::TakesProvider(audio::AudioEngine& engine, PlaylistProvider& playlist, PlaylistMedia& media, TakeStore& store,
                             AudioSetupProvider& setup, Scheduler& scheduler, PreferenceStore& preferences, QObject* parent)
    : QObject(parent)
    , _engine(engine)
    , _playlist(playlist)
    , _media(media)
    , _store(store)
    , _setup(setup)
    , _scheduler(scheduler)
    , _preferences(preferences)
{
    connect(&playlist, &PlaylistProvider::sectionStarted, this, &TakesProvider::_onSectionStarted);
    connect(&playlist, &PlaylistProvider::sectionLeft, this, &TakesProvider::_onSectionLeft);
    connect(&engine, &audio::AudioEngine::captureFinished, this, &TakesProvider::_onCaptureFinished);
    // The takes shown are those of the playlist's score.
    connect(&playlist, &PlaylistProvider::changed, this, [this] {
        const std::optional<Score>& score = _playlist.playlist().currentScore();
        // The playlist can signal a change many times while a listing is under way, so the score
        // being loaded is checked as well as the one shown. Without that, each signal would start
        // another listing.
        if (score && score->id != _scoreId && score->id != _loadingScoreId) {
            _loadingScoreId = score->id;
            startDetached(loadTakes(score->id), QStringLiteral("listing the takes of ") + score->id);
        }
    });
}

TakesProvider::~TakesProvider()
{
    // The ticker's callback holds `this`, so it must not run on after the object is gone.
    _scheduler.stopTicker(_listenTicker);
}

void TakesProvider::setRecordingEnabled(bool enabled)
{
    if (enabled == _recordingEnabled)
        return;
    _recordingEnabled = enabled;
    // Switching off ends the take under way where it stands; switching on records from the
    // next section that starts.
    if (!enabled && _currentCapture)
        _engine.endCapture(std::exchange(_currentCapture, 0), _engine.frameClock());
    emit changed();
}

void TakesProvider::dismissMessage()
{
    _setMessage(QString());
}

void TakesProvider::_setMessage(const QString& text)
{
    // An empty text clears the message and is not logged.
    _message = text;
    if (!text.isEmpty())
        qCWarning(lcTakes).noquote() << text;
    emit changed();
}

void TakesProvider::_onSectionLeft(qint64 frame)
{
    // The handle is cleared before the engine is told, so the same capture is not ended twice. Its
    // entry in _captures stays until _onCaptureFinished completes the record.
    if (_currentCapture)
        _engine.endCapture(std::exchange(_currentCapture, 0), frame);
}

void TakesProvider::_onSectionStarted(quint64 voice, qint64 frame)
{
    // Practising and listening back never sound together: a section that starts ends the
    // listening.
    stopListening();
    // The take of the section before ends where this one begins.
    _onSectionLeft(frame);
    if (!_recordingEnabled)
        return;
    if (!canRecord()) {
        _setMessage(QStringLiteral("There is no audio input: nothing is recorded."));
        return;
    }
    _startTake(voice);
}

// Creates the record, opens the encoder on its audio file, then starts the capture. From the
// moment the record exists, each failure has to remove it again, or an empty take would be left in
// the store. The members are set last, when nothing can fail any more.
void TakesProvider::_startTake(quint64 voice)
{
    const Section* section = _playlist.playlist().currentSection();
    if (!section)
        return;
    // Read once, so that the delay written in the record is the same one the capture is asked to
    // take out.
    const LatencyEstimate latency = _setup.recordingLatency();
    Take take;
    take.scoreId = section->scoreId;
    take.movementKey = section->movementKey;
    take.sectionKey = section->key;
    take.sectionName = section->name;
    // The section's default tempo stands in when none is set. _switchTo later uses this value to
    // find the same beat in another take.
    take.tempo = _playlist.tempo().currentTempo().value_or(section->defaultTempo);
    take.recordedAt = QDateTime::currentDateTime();
    take.name = defaultTakeName(section->name, take.tempo, take.recordedAt);
    take.sampleRate = _engine.sampleRate();
    take.channels = _engine.inputChannels();
    take.latencyFrames = latency.frames;
    take.latencySource = latency.source;
    // The levels and the tuning are copied now because takeMixPlan rebuilds the accompaniment from
    // the record, not from the mixer as it stands when the take is heard.
    take.accompaniment.address = recordingAddress(*section);
    take.accompaniment.volume = _playlist.mixer().mainPlayerVolume();
    take.accompaniment.layersEnabled = _playlist.mixer().layersEnabled();
    take.accompaniment.tuningHz = _playlist.tuning().hz;
    if (take.accompaniment.layersEnabled && _playlist.playlist().currentScore()) {
        if (const LayerPlayerPool* pool = _playlist.mixer().currentLayerPlayerPool()) {
            for (const LayerPlayer& player : pool->players) {
                // A player whose name matches no layer in the global pool keeps full level.
                double level = 1.0;
                for (const Layer& layer : _playlist.mixer().globalLayerPlayerPool().layers) {
                    if (layer.layerName == player.layerName)
                        level = layer.volume;
                }
                take.accompaniment.stems.append(
                    TakeStem { player.layerName, _media.audioLayerUrl(*_playlist.playlist().currentScore(), *section, player.layerName), level });
            }
        }
    }
    take.sessionName = _preferences.getText(PreferenceKeys::sessionName);

    Result<TakeStore::Created> created = _store.create(take);
    if (!created) {
        _setMessage(QStringLiteral("The take could not be started: ") + created.error());
        return;
    }
    // The audio file moves into the writer here, but `created->take` stays usable and is needed
    // below.
    Result<std::unique_ptr<audio::FlacTakeWriter>> writer =
        audio::FlacTakeWriter::open(std::move(created->audio), take.sampleRate, take.channels);
    if (!writer) {
        (void)_store.remove(created->take);
        _setMessage(QStringLiteral("The take could not be started: ") + writer.error());
        return;
    }
    audio::CaptureRequest request;
    request.alignedTo = EnginePlaybackBackend::toHandle(voice);
    request.latencyFrames = latency.frames;
    // The section's length is in milliseconds: 30000 ms at 48000 gives 1440000 frames. Multiplying
    // before dividing keeps the parts of a second.
    request.maxFrames = _playlist.transport().duration().count() * take.sampleRate / 1000;
    request.sink = std::move(writer.value());
    const quint64 capture = _engine.startCapture(std::move(request));
    // Zero is the engine's answer for a capture that did not start, and _currentCapture uses it
    // for none under way.
    if (capture == 0) {
        (void)_store.remove(created->take);
        _setMessage(QStringLiteral("The input could not be recorded."));
        return;
    }
    // _currentCapture is the one that can still be ended, _captures holds each one not yet
    // reported finished, and _recording is the take shown as being recorded.
    _currentCapture = capture;
    _captures[capture] = created->take;
    _recording = created->take;
    emit changed();
}

// Completes the record of a capture, whether it ran its length, was stopped or broke off. The
// report can arrive after the next section has started its own take, so the record is found by the
// capture's number and not through _currentCapture.
void TakesProvider::_onCaptureFinished(quint64 capture, const audio::CaptureReport& report)
{
    const auto found = _captures.find(capture);
    if (found == _captures.end())
        return;
    Take take = found->second;
    _captures.erase(found);
    // By now this may belong to the next take, which must go on. The same holds for _recording
    // below.
    if (_currentCapture == capture)
        _currentCapture = 0;
    if (_recording && _recording->id == take.id)
        _recording.reset();
    take.frames = report.frames;
    // A write that failed lost what the encoder still held: the file says what it keeps.
    if (report.end == audio::CaptureReport::End::WriteFailed) {
        // If the file cannot be counted either, the take has 0 frames and is removed below.
        const Result<qint64> kept = audio::countAudioFrames(_store.audioPath(take));
        take.frames = kept ? *kept : 0;
    }
    take.complete = true;
    const QString interruption = interruptionText(report);
    if (!interruption.isEmpty())
        take.interruption = interruption;
    // A take without sound is not kept. The user is told only if something broke off: a section
    // left before any frame was captured passes in silence.
    if (take.frames == 0) {
        (void)_store.remove(take);
        if (!interruption.isEmpty())
            _setMessage(QStringLiteral("Nothing was recorded: ") + interruption + QStringLiteral("."));
        emit changed();
        return;
    }
    // A record that cannot be written now is completed from the audio at the next listing.
    if (const Result<void> saved = _store.save(take); !saved)
        qCWarning(lcTakes).noquote() << "take record not completed:" << saved.error();
    if (!interruption.isEmpty())
        _setMessage(QStringLiteral("Recording stopped: %1. The take keeps its first %2 s; earlier takes are kept.")
                        .arg(interruption)
                        .arg(take.seconds(), 0, 'f', 1));
    // Takes of another score are not put in the list shown; they turn up when that score is
    // listed.
    if (take.scoreId == _scoreId)
        _replace(take);
    emit changed();
}

// Updates the take in the list or adds it, then sorts. A take is known by its id and section key
// together, as in remove().
void TakesProvider::_replace(const Take& take)
{
    const auto at = std::find_if(_takes.begin(), _takes.end(), [&](const Take& t) { return t.id == take.id && t.sectionKey == take.sectionKey; });
    if (at != _takes.end())
        *at = take;
    else
        _takes.prepend(take);
    // Newest first. The id settles equal times, so the order does not change from one sort to the
    // next.
    std::sort(_takes.begin(), _takes.end(), [](const Take& a, const Take& b) {
        return a.recordedAt != b.recordedAt ? a.recordedAt > b.recordedAt : a.id > b.id;
    });
}

QSet<QString> TakesProvider::_recordingIds() const
{
    QSet<QString> ids;
    for (const auto& [capture, take] : _captures)
        ids.insert(take.id);
    return ids;
}

QCoro::Task<void> TakesProvider::loadTakes(QString scoreId)
{
    // Gathered before the worker starts and handed over as a copy, since _captures belongs to this
    // object and may change meanwhile.
    const QSet<QString> recording = _recordingIds();
    // The worker has a copy of the store (its folder and its file seam): the holder and its store
    // may be gone before the worker ends, at the program's end.
    QFuture<QList<Take>> future = runInBackground([store = _store, scoreId, recording] { return store.list(scoreId, recording); });
    const Epoch::Ticket alive = _lifetime.ticket();
    QList<Take> listed = co_await future;
    // Checked before any member is touched, because the wait can end after this object is gone.
    if (!alive.isCurrent())
        co_return;
    _scoreId = scoreId;
    _loadingScoreId.clear();
    _takes = std::move(listed);
    emit changed();
}

QList<Take> TakesProvider::takesOfSection(const QString& sectionKey) const
{
    return _takesWhere([&](const Take& take) { return take.sectionKey == sectionKey; });
}

QList<Take> TakesProvider::takesOfSession(const QString& sessionName) const
{
    return _takesWhere([&](const Take& take) { return take.sessionName == sessionName; });
}

QList<Take> TakesProvider::_takesWhere(const std::function<bool(const Take&)>& keep) const
{
    QList<Take> out;
    std::copy_if(_takes.begin(), _takes.end(), std::back_inserter(out), keep);
    return out;
}

// The pointer leads into _takes and holds only until the list is changed or replaced. Callers that
// wait must copy the take first.
const Take* TakesProvider::take(const QString& id) const
{
    const auto found = std::find_if(_takes.begin(), _takes.end(), [&](const Take& t) { return t.id == id; });
    return found != _takes.end() ? &*found : nullptr;
}

// Writes the record in the background and changes the list only after it succeeded, so a failed
// write leaves the old values on show. If the object has gone meanwhile, the outcome is still
// returned but no member is touched.
QCoro::Task<Result<void>> TakesProvider::_save(Take take)
{
    QFuture<Result<void>> future = runInBackground([store = _store, take] { return store.save(take); });
    const Epoch::Ticket alive = _lifetime.ticket();
    Result<void> saved = co_await future;
    if (!alive.isCurrent() || !saved)
        co_return saved;
    _replace(take);
    emit changed();
    co_return saved;
}

QCoro::Task<Result<void>> TakesProvider::rename(QString id, QString name)
{
    const Take* found = take(id);
    // Trimmed before the test below, so a name of spaces alone is refused.
    name = name.trimmed();
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(id));
    if (name.isEmpty())
        co_return fail(QStringLiteral("a take needs a name"));
    Take renamed = *found;
    renamed.name = name;
    co_return co_await _save(renamed);
}

QCoro::Task<Result<void>> TakesProvider::setStarred(QString id, bool starred)
{
    const Take* found = take(id);
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(id));
    Take changedTake = *found;
    changedTake.starred = starred;
    co_return co_await _save(changedTake);
}

QCoro::Task<Result<void>> TakesProvider::remove(QString id)
{
    const Take* found = take(id);
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(id));
    // Playback and comparison let go of the take before the worker removes its files. They stay
    // ended even if the removal then fails.
    if (_listening == id)
        stopListening();
    if (_comparison && (_comparison->a == id || _comparison->b == id))
        _comparison.reset();
    // A copy, because `found` may no longer point to anything after the wait.
    const Take removed = *found;
    QFuture<Result<void>> future = runInBackground([store = _store, removed] { return store.remove(removed); });
    const Epoch::Ticket alive = _lifetime.ticket();
    Result<void> done = co_await future;
    if (!alive.isCurrent() || !done)
        co_return done;
    _takes.removeIf([&](const Take& t) { return t.id == removed.id && t.sectionKey == removed.sectionKey; });
    emit changed();
    co_return done;
}

QCoro::Task<Result<audio::MixPlan>> TakesProvider::mixPlan(Take take, double balance)
{
    const Epoch::Ticket alive = _lifetime.ticket();
    // Worked out first, because the take is moved away in the next call.
    const QString audio = _store.audioPath(take);
    Result<audio::MixPlan> plan = co_await takeMixPlan(_media, std::move(take), audio, balance);
    if (!alive.isCurrent())
        co_return fail(QStringLiteral("the holder closed"));
    co_return plan;
}

// Stops what is being heard, fetches and loads each voice of the take, then starts them together
// from `from`. Several calls can be waiting at once, and the newest wins: after each long wait the
// ticket is checked and an older call gives up. Nothing sounds until the last file is loaded, so a
// failure on the way leaves silence and no half of a mix.
QCoro::Task<Result<void>> TakesProvider::listen(QString id, std::chrono::milliseconds from)
{
    const Take* found = take(id);
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(id));
    const Take listened = *found;
    // A comparison lasts only while one of its two takes is chosen.
    if (_comparison && listened.id != _comparison->a && listened.id != _comparison->b)
        _comparison.reset();
    if (_comparison)
        _comparison->heard = listened.id;
    stopListening();
    // Makes the tickets of earlier calls stale, so one still loading ends with an error and does
    // not start its voices over these.
    _listenEpoch.advance();
    const Epoch::Ticket ticket = _listenEpoch.ticket();
    if (_playlist.transport().isPlaying())
        co_await _playlist.stop();
    // The recorded levels; the balance is applied to the voices, so that it can move while they
    // play.
    const Result<audio::MixPlan> plan = co_await mixPlan(listened, 0.0);
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("another take was chosen"));
    if (!plan)
        co_return fail(plan.error());
    // Until these are handed to _listenSources this call owns them, and each early return below
    // has to dispose of them.
    QList<audio::SourceHandle> sources;
    for (const audio::MixVoice& voice : plan->voices) {
        auto load = _engine.loadFile(voice.path);
        Result<audio::SourceHandle> loaded = co_await load;
        if (!ticket.isCurrent()) {
            // The source just loaded is not in the list yet, so it is released on its own.
            if (loaded)
                _engine.dispose(*loaded);
            for (const audio::SourceHandle& source : sources)
                _engine.dispose(source);
            co_return fail(QStringLiteral("another take was chosen"));
        }
        if (!loaded) {
            for (const audio::SourceHandle& source : sources)
                _engine.dispose(source);
            co_return fail(loaded.error());
        }
        sources.append(*loaded);
    }
    // Every voice on one frame, a little ahead so that none of them starts late, and every one
    // moved to the same place before it sounds.
    const audio::FrameCount frame = _engine.frameClock() + startLead(_engine);
    // A start before zero counts as zero, and 1500 ms at 48000 is frame 72000.
    const audio::FrameCount place = std::max<qint64>(from.count(), 0) * _engine.sampleRate() / 1000;
    // From here stopListening() disposes of the sources.
    _listenSources = sources;
    _listenVoices.clear();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // Sources were loaded in the order of the plan's voices, so one index serves both, and
        // takeMixPlan puts the take last.
        const bool isTake = i == sources.size() - 1;
        const double recorded = plan->voices[i].volume;
        const double gain = isTake ? takeGain(_balance) : orchestraGain(_balance);
        // Positions count frames as heard, so the accompaniment at its tuning and the take as
        // recorded meet at the same place.
        const audio::VoiceHandle voice
            = _engine.playAt(sources[i], frame, float(recorded * gain), audio::VoiceStart {}, plan->voices[i].ratio);
        if (place > 0)
            _engine.seekFrames(voice, place);
        // The volume is kept without the balance, so that _applyBalance can start from it each
        // time and repeated changes do not add up.
        _listenVoices.append(ListenVoice { voice, recorded, isTake });
    }
    _listening = listened.id;
    _scheduler.stopTicker(_listenTicker);
    // The end is found by asking the engine at each tick, see _followListening.
    _listenTicker = _scheduler.startTicker([this](qint64) { _followListening(); });
    emit changed();
    co_return Result<void>();
}

void TakesProvider::_followListening()
{
    // One voice still playing is enough to go on, so an accompaniment longer than the take is
    // heard to its end.
    const bool any = std::any_of(_listenVoices.begin(), _listenVoices.end(),
                                 [&](const ListenVoice& voice) { return _engine.isPlaying(voice.voice); });
    if (!any)
        stopListening();
}

// May be called when nothing is being heard, as listen() and _onSectionStarted do. Voices are
// stopped before the sources they play are disposed of, and `changed` is sent only if a take was
// being heard.
void TakesProvider::stopListening()
{
    _scheduler.stopTicker(std::exchange(_listenTicker, Scheduler::NoId));
    for (const ListenVoice& voice : _listenVoices)
        _engine.stop(voice.voice);
    for (const audio::SourceHandle& source : _listenSources)
        _engine.dispose(source);
    _listenVoices.clear();
    _listenSources.clear();
    if (_listening.isEmpty())
        return;
    _listening.clear();
    emit changed();
}

// Taken from the take's own voice and turned from frames into time: 72000 frames at 48000 are 1500
// ms. Without such a voice, or when the engine has no position for it, the answer is zero.
std::chrono::milliseconds TakesProvider::listeningPosition() const
{
    for (const ListenVoice& voice : _listenVoices) {
        if (!voice.isTake)
            continue;
        const std::optional<audio::FrameCount> frames = const_cast<audio::AudioEngine&>(_engine).positionFrames(voice.voice);
        return std::chrono::milliseconds(frames ? *frames * 1000 / _engine.sampleRate() : 0);
    }
    return std::chrono::milliseconds(0);
}

void TakesProvider::setBalance(double balance)
{
    // The test comes before the clamp because a value that is not a number would pass through
    // std::clamp unchanged. Infinity also ends at the middle, not at an edge.
    _balance = std::clamp(std::isfinite(balance) ? balance : 0.0, -1.0, 1.0);
    _applyBalance();
    emit changed();
}

void TakesProvider::_applyBalance()
{
    // A stem recorded at 0.8 plays at 0.4 with a balance of 0.5, while the take stays at its full
    // level.
    for (const ListenVoice& voice : _listenVoices)
        _engine.setVolume(voice.voice, float(voice.volume * (voice.isTake ? takeGain(_balance) : orchestraGain(_balance))));
}

// Pairs the take being heard with another of the same score and section, then moves over to it at
// the same beat. It needs a take already playing, since that one gives the place to go on from.
QCoro::Task<Result<void>> TakesProvider::compareWith(QString other)
{
    const Take* heard = take(_listening);
    const Take* found = take(other);
    if (!heard)
        co_return fail(QStringLiteral("no take is being heard"));
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(other));
    if (found->sectionKey != heard->sectionKey || found->scoreId != heard->scoreId)
        co_return fail(QStringLiteral("takes of different sections are not compared"));
    if (found->id == heard->id)
        co_return fail(QStringLiteral("a take is not compared with itself"));
    // `heard` starts as the take now playing; listen() changes it when the other is chosen.
    _comparison = Comparison { heard->id, found->id, heard->id };
    emit changed();
    co_return co_await _switchTo(other);
}

QCoro::Task<Result<void>> TakesProvider::switchComparison()
{
    if (!_comparison)
        co_return fail(QStringLiteral("no takes are being compared"));
    // Each call goes to the one of the pair not marked as heard, so calling again returns to the
    // first.
    co_return co_await _switchTo(_comparison->heard == _comparison->a ? _comparison->b : _comparison->a);
}

void TakesProvider::endComparison()
{
    if (!_comparison)
        return;
    _comparison.reset();
    emit changed();
}

QCoro::Task<Result<void>> TakesProvider::_switchTo(QString id)
{
    const Take* target = take(id);
    if (!target)
        co_return fail(QStringLiteral("no take %1").arg(id));
    // The same music at another tempo lasts tempo-heard / tempo-target as long: the same beat
    // lies that much further in.
    std::chrono::milliseconds from(0);
    if (const Take* heard = take(_listening)) {
        // Read before listen() runs, since that stops the voices and the position would be lost.
        const qint64 at = listeningPosition().count();
        // 10000 ms into a take at tempo 60 is 10000 * 60 / 80 = 7500 ms into one at 80. If either
        // tempo is not above zero, the time is kept as it is.
        from = std::chrono::milliseconds(heard->tempo > 0 && target->tempo > 0 ? at * heard->tempo / target->tempo : at);
    }
    co_return co_await listen(id, from);
}

// Renders the take to a file at the balance now set and gives back the renderer's result. Unlike
// listen(), it has the balance worked into the plan's volumes, because a file cannot be adjusted
// while it plays. Moving the balance during the export does not affect it.
QCoro::Task<Result<qint64>> TakesProvider::exportMix(QString id, QString path, audio::MixFormat format)
{
    const Take* found = take(id);
    if (!found)
        co_return fail(QStringLiteral("no take %1").arg(id));
    const Result<audio::MixPlan> plan = co_await mixPlan(*found, _balance);
    if (!plan)
        co_return fail(plan.error());
    // The worker gets its own copy of the plan. No member is used after this wait, so no ticket is
    // needed here.
    const audio::MixPlan mix = *plan;
    QFuture<Result<qint64>> future = runInBackground([mix, path, format] { return audio::renderMixToFile(mix, path, format); });
    co_return co_await future;
}

} // namespace quorvel
