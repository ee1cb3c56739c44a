// The tempo change of the section that plays: its new recording (and its stems) load while the
// old one plays on, then take over on the next beat both share (TempoHandOver), or at the
// section's next start where it has no click data or no beat is left before it ends.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"

#include <cmath>

namespace quorvel {

namespace {

// Where a tempo lies among the tempos offered, stepping from it; none past either end.
std::optional<int> steppedTempo(const QList<int>& tempos, int from, int direction)
{
    if (tempos.isEmpty())
        return std::nullopt;
    if (direction > 0) {
        for (int tempo : tempos) {
            if (tempo > from)
                return tempo;
        }
    } else {
        for (qsizetype i = tempos.size() - 1; i >= 0; --i) {
            if (tempos[i] < from)
                return tempos[i];
        }
    }
    return std::nullopt;
}

// The frames of a span of milliseconds on the engine's clock.
qint64 framesOfMs(double ms, int rate)
{
    return std::llround(ms * rate / 1000.0);
}

} // namespace

void PlaylistProvider::chooseTempo(int tempo)
{
    const Section* section = _playlist.currentSection();
    if (!section || !_playlist.current().movementKey || !_playlist.current().sectionKey)
        return;
    if (_tempo.allSectionsTempo())
        startDetached(setTempoForAllSections(tempo), QStringLiteral("changing the tempo of the movement"));
    else
        startDetached(setUserTempo(tempo, section->key), QStringLiteral("changing the tempo"));
}

void PlaylistProvider::stepTempo(int direction)
{
    const Section* section = _playlist.currentSection();
    if (!section)
        return;
    QList<int> tempos = section->tempoRange;
    const bool layers = _mixer.layersEnabled();
    if (layers) {
        const QList<int> withStems = section->tempoRangeLayers.value_or(QList<int>());
        tempos.removeIf([&](int tempo) { return !withStems.contains(tempo); });
    }
    std::sort(tempos.begin(), tempos.end());
    const int from = _requestedTempo ? *_requestedTempo
                                     : (_deferredTempo && _deferredTempo->sectionKey == section->key
                                            ? _deferredTempo->toTempo
                                            : _tempo.currentTempo().value_or(section->defaultTempo));
    const std::optional<int> next = steppedTempo(tempos, from, direction);
    if (!next) {
        const QString end = direction > 0 ? QStringLiteral("fastest") : QStringLiteral("slowest");
        _tellPerformer(QStringLiteral("%1 bpm is the %2 tempo%3").arg(from).arg(end, layers ? QStringLiteral(" with layers") : QString()));
        _status.dismissMessage();
        return;
    }
    chooseTempo(*next);
}

QCoro::Task<void> PlaylistProvider::_changeTempoWhilePlaying(int tempo, QString sectionKey)
{
    const Section* section = _playlist.section(sectionKey);
    const std::optional<int> inForce = _tempo.currentTempo();
    if (!section || !inForce)
        co_return;
    const quint64 request = ++_tempoRequests;
    // Back to the tempo that plays: the change that waits is called off.
    if (tempo == *inForce && !_deferredTempo) {
        _settleHandOver(Settle::replace);
        _requestedTempo.reset();
        _notify();
        co_return;
    }
    _requestedTempo = tempo;
    _notify();

    const Epoch::Ticket ticket = _context.session.ticket();
    Result<LiveChange> loaded = co_await _loadChange(sectionKey, *inForce, tempo);
    if (!ticket.isCurrent())
        co_return;
    // A newer request took over while this one loaded.
    if (request != _tempoRequests) {
        if (loaded)
            _disposeChange(*loaded);
        co_return;
    }
    if (!loaded) {
        _requestedTempo.reset();
        _status.setError(QStringLiteral("Error loading audio source: ") + loaded.error());
        co_return;
    }
    LiveChange change = std::move(*loaded);

    // The section was left meanwhile: it takes the tempo at its next start, as any other does.
    if (!_transport.isPlaying() || _playlist.current().sectionKey != sectionKey) {
        _changeAtNextStart(std::move(change), QString());
        co_return;
    }
    const SectionClickData* clicks = _metronome.currentClickData();
    if (!clicks || clicks->clicks.size() < 2) {
        _changeAtNextStart(std::move(change), QStringLiteral("this section has no click track"));
        co_return;
    }
    if (!_placeLiveChange(change))
        _unplaced = std::move(change);
}

void PlaylistProvider::_applyDeferredTempo()
{
    if (!_deferredTempo || _playlist.current().sectionKey != _deferredTempo->sectionKey)
        return;
    const DeferredTempo deferred = *std::exchange(_deferredTempo, std::nullopt);
    _tempo.setCurrentTempo(deferred.toTempo);
    _transport.refreshDuration();
    _transport.refreshMarker();
    _tempoTookEffect(deferred.sectionKey, deferred.fromTempo, deferred.toTempo, _context.backend.currentFrame(), -1);
}

QCoro::Task<Result<PlaylistProvider::LiveChange>> PlaylistProvider::_loadChange(QString sectionKey, int fromTempo, int toTempo)
{
    const Section* section = _playlist.section(sectionKey);
    const int index = section ? int(section->tempoRange.indexOf(toTempo)) : -1;
    if (index < 0 || index >= section->fileList.size())
        co_return fail(QStringLiteral("no recording at tempo ") + QString::number(toTempo));
    const Epoch::Ticket ticket = _context.session.ticket();
    const Epoch::Ticket alive = _lifetime.ticket();
    ++_tempoLoads;
    Result<LiveChange> change = co_await _loadChangeSources(sectionKey, fromTempo, toTempo, index, ticket);
    if (alive.isCurrent())
        --_tempoLoads;
    co_return change;
}

QCoro::Task<Result<PlaylistProvider::LiveChange>> PlaylistProvider::_loadChangeSources(QString sectionKey, int fromTempo, int toTempo,
                                                                                      int index, Epoch::Ticket ticket)
{
    const Section* section = _playlist.section(sectionKey);
    if (!section)
        co_return fail(QStringLiteral("no section ") + sectionKey);
    const Result<SectionSources::Loaded> loaded = co_await _sources.loadRecording(section->scoreId, section->fileList[index], ticket);
    if (!ticket.isCurrent())
        co_return fail(QStringLiteral("the session was replaced"));
    if (!loaded)
        co_return fail(loaded.error());
    LiveChange change { sectionKey, fromTempo, toTempo, *loaded, std::nullopt, 0 };
    // The stems follow when they play along and have this tempo; without stems at this tempo
    // the old ones (silent, as layers are off) fade out with the full mix.
    const Section* current = _playlist.section(sectionKey);
    if (_mixer.layersHaveBeenEnabled() && current && current->layers && _mixer.pool(sectionKey)
        && current->tempoRangeLayers && current->tempoRangeLayers->contains(toTempo)) {
        const QList<LayerPlayer> stems = co_await _mixer.loadStemsAt(sectionKey, toTempo);
        if (!ticket.isCurrent())
            co_return fail(QStringLiteral("the session was replaced"));
        change.stems = stems;
    }
    co_return change;
}

bool PlaylistProvider::_placeLiveChange(LiveChange& change)
{
    const SectionClickData* clicks = _metronome.currentClickData();
    // A hand-over whose crossfade has begun completes first, and the new one starts from there.
    _settleHandOver(Settle::replace);
    const quint64 oldVoice = _transport.currentHandle();
    const std::optional<qint64> origin = _context.backend.originFrame(_transport.currentHandle());
    if (!origin || !oldVoice || !clicks)
        return false;
    const Section* section = _playlist.section(change.sectionKey);
    if (!section || section->defaultTempo <= 0)
        return false;
    PlaybackBackend& backend = _context.backend;
    const int rate = backend.sampleRate();
    TempoHandOver::Window window;
    window.oldOrigin = *origin;
    window.earliestFrame = backend.currentFrame() + framesOfMs(double(TempoHandOver::kLeadMs), rate);
    window.latestFrame = _handOverDeadline(*origin);
    window.newLengthFrames = framesOfMs(double(backend.length(change.recording.source).count()) / 1000.0, rate);
    window.sampleRate = rate;
    const double oldFactor = _tempo.tempoFactor();
    const double newFactor = _tempo.tempoFactorOf(change.toTempo);
    const std::optional<TempoHandOver::Plan> plan = TempoHandOver::plan(clicks->clicks, oldFactor, newFactor, window);
    if (!plan) {
        _changeAtNextStart(std::move(change), QStringLiteral("no beat is left before the section ends"));
        return true;
    }
    TempoHandOver::Pending pending;
    pending.sectionKey = change.sectionKey;
    pending.fromTempo = _tempo.currentTempo().value_or(section->defaultTempo);
    pending.toTempo = change.toTempo;
    pending.plan = *plan;
    pending.oldVoice = _transport.currentHandle();
    pending.oldSource = _sources.source(change.sectionKey);
    pending.newSource = change.recording.source;
    pending.newSourceIsLocal = change.recording.local;
    pending.newStems = change.stems;
    QList<LayerPlayer> oldStems;
    if (const LayerPlayerPool* pool = _mixer.pool(change.sectionKey))
        oldStems = pool->players;
    _handOver.place(std::move(pending), oldStems, [this](const QString& layer) { return _mixer.stemLevel(layer); });
    const TempoHandOver::Pending& placed = *_handOver.pending();
    _metronome.handOver(placed.newVoice, plan->beatFrame - plan->newBeatPosition, newFactor, plan->beatIndex, *origin);
    qCInfo(lcPlaylist).noquote() << "tempo change" << change.fromTempo << "->" << change.toTempo << "at beat" << plan->beatIndex
                                 << "on frame" << plan->beatFrame;
    _notify();
    return true;
}

qint64 PlaylistProvider::_handOverDeadline(qint64 origin) const
{
    const int rate = _context.backend.sampleRate();
    // The commit comes on the first frame of the window after the beat; the section's own
    // timers must not fire before it.
    const qint64 margin = framesOfMs(double(TempoHandOver::kLeadMs), rate);
    qint64 latest = origin + framesOfMs(double(_transport.duration().count() - Transport::kEndStopMarginMs), rate);
    if (_playlist.isLoopingActive())
        latest = std::min(latest, origin + framesOfMs(double(_transport.duration().count()), rate));
    else if (const std::optional<qint64>& marker = _transport.activeMarker())
        latest = std::min(latest, origin + framesOfMs(double(*marker), rate));
    return latest - margin;
}

void PlaylistProvider::_onFrame()
{
    if (std::optional<LiveChange> change = std::exchange(_unplaced, std::nullopt)) {
        // The playing voice's place on the clock is known once the engine has mixed it; a voice
        // that never tells within a second gives way to the next start.
        if (!_placeLiveChange(*change)) {
            if (++change->attempts > 60)
                _changeAtNextStart(std::move(*change), QStringLiteral("the beat could not be found"));
            else
                _unplaced = std::move(change);
        }
    }
    if (_handOver.isDue())
        _completeHandOver();
}

void PlaylistProvider::_completeHandOver()
{
    std::optional<TempoHandOver::Pending> taken = _handOver.take();
    if (!taken)
        return;
    TempoHandOver::Pending& done = *taken;
    Section* section = _playlist.section(done.sectionKey);
    if (!section)
        return;
    const int rate = _context.backend.sampleRate();
    // The old voice sounds on through its fade out, which ends half a crossfade after the beat.
    const auto fadeMs = std::chrono::milliseconds(qint64(TempoHandOver::kCrossfadeFrames) * 1000 / rate + 1);
    _sources.setSource(done.sectionKey, done.newSource);
    _release.releaseAfter(done.oldSource, fadeMs);
    _sources.noteVoice(done.sectionKey, done.newVoice);
    _transport.handOverVoice(done.newVoice);
    section->userTempo = done.toTempo;
    if (section->tempoRangeLayers && section->tempoRangeLayers->contains(done.toTempo))
        section->userLayerTempo = done.toTempo;
    _tempo.setCurrentTempo(done.toTempo);
    // Without stems at the new tempo the old ones faded out with the full mix (they were silent,
    // as layers are off) and stay the section's pool at their own tempo, as after any change to
    // a tempo without stems.
    if (done.newStems) {
        QList<LayerPlayer> stems = *done.newStems;
        for (LayerPlayer& player : stems) {
            for (const TempoHandOver::StemHandOver& stem : std::as_const(done.stems)) {
                if (stem.layerName == player.layerName && stem.newHandle)
                    player.handle = stem.newHandle;
            }
        }
        _mixer.takeOverPool(done.sectionKey, std::move(stems), done.toTempo, fadeMs);
    }
    if (_requestedTempo == done.toTempo)
        _requestedTempo.reset();

    // Everything that follows the tempo follows it from this beat: the length, the marker and
    // the guard, the timers still to come, the metronome.
    _transport.refreshDuration();
    _transport.refreshMarker();
    const qint64 positionMs = _context.backend.position(done.newVoice).count() / 1000;
    if (_transport.activeMarker() && !_playlist.isLoopingActive())
        _transport.rearmAutoContinueAfterSeek(positionMs);
    else
        _transport.rearmLoop(positionMs);
    _metronome.completeHandOver();
    qCInfo(lcPlaylist).noquote() << "current tempo: " << done.toTempo;
    _saveTempoChoice(done.sectionKey);
    _tempoTookEffect(done.sectionKey, done.fromTempo, done.toTempo, done.plan.beatFrame, done.plan.beatIndex);
    _notify();
}

void PlaylistProvider::_settleHandOver(Settle how)
{
    std::optional<LiveChange> change = std::exchange(_unplaced, std::nullopt);
    if (_handOver.pending() && _handOver.hasBegun()) {
        _completeHandOver();
        return;
    }
    if (_handOver.pending()) {
        const std::optional<qint64> origin = _context.backend.originFrame(_handOver.pending()->oldVoice);
        std::optional<TempoHandOver::Pending> withdrawn = _handOver.withdraw();
        _metronome.withdrawHandOver(origin.value_or(_context.backend.currentFrame()));
        change = LiveChange { withdrawn->sectionKey, withdrawn->fromTempo, withdrawn->toTempo,
                              { withdrawn->newSource, withdrawn->newSourceIsLocal }, withdrawn->newStems, 0 };
    }
    if (!change)
        return;
    switch (how) {
    case Settle::leave:
        _changeAtNextStart(std::move(*change), QString());
        break;
    case Settle::seek:
        _unplaced = std::move(change);
        break;
    case Settle::replace:
        _disposeChange(*change);
        break;
    }
}

void PlaylistProvider::_changeAtNextStart(LiveChange change, const QString& why)
{
    Section* section = _playlist.section(change.sectionKey);
    if (!section) {
        _context.backend.dispose(change.recording.source);
        return;
    }
    // The voice that plays keeps its recording to its end; the section's next start plays the
    // new one.
    _sources.swapRecording(change.sectionKey, change.recording.source);
    section->userTempo = change.toTempo;
    const bool withStems = section->tempoRangeLayers && section->tempoRangeLayers->contains(change.toTempo);
    if (withStems)
        section->userLayerTempo = change.toTempo;
    if (change.stems)
        _mixer.takeOverPool(change.sectionKey, *change.stems, change.toTempo, std::nullopt);
    const bool isCurrent = _playlist.current().sectionKey == change.sectionKey;
    if (isCurrent && _transport.isPlaying()) {
        _deferredTempo = DeferredTempo { change.sectionKey, change.fromTempo, change.toTempo };
        if (!why.isEmpty())
            _tellPerformer(QStringLiteral("Tempo %1 from the next start: %2").arg(change.toTempo).arg(why));
    } else if (isCurrent) {
        // Stopped meanwhile: the tempo is in force at once, as for any change while stopped.
        _tempo.setCurrentTempo(change.toTempo);
        _transport.refreshDuration();
        _transport.refreshMarker();
        _tempoTookEffect(change.sectionKey, change.fromTempo, change.toTempo, _context.backend.currentFrame(), -1);
    }
    if (_requestedTempo == change.toTempo)
        _requestedTempo.reset();
    _saveTempoChoice(change.sectionKey);
    _notify();
}

void PlaylistProvider::_disposeChange(const LiveChange& change)
{
    _context.backend.dispose(change.recording.source);
    for (const LayerPlayer& player : change.stems.value_or(QList<LayerPlayer>()))
        _context.backend.dispose(player.audioSource);
}

void PlaylistProvider::_tempoTookEffect(const QString& sectionKey, int fromTempo, int toTempo, qint64 frame, int beatIndex)
{
    _ladder.restart(sectionKey);
    emit tempoChanged(sectionKey, fromTempo, toTempo, frame, beatIndex);
}

void PlaylistProvider::_saveTempoChoice(const QString& sectionKey)
{
    startDetached(_settings.saveSectionPrefs(sectionKey), QStringLiteral("saving the tempo of ") + sectionKey);
}

} // namespace quorvel
