// Playing the playlist: starting a section (its stems and full mix on one frame, then the
// metronome, the pages and the timers), continuing, stepping, skipping, stopping and seeking.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

#include "platform/detached_task.h"

namespace quorvel {

QCoro::Task<void> PlaylistProvider::startOrContinue()
{
    const bool loading = _appState == AppState::loading || _isSessionLoading;
    // Counting in, the section has not begun: there is nothing to continue from yet.
    if (_countIn.isCountingIn())
        co_return;
    if (!_transport.isPlaying() && !loading) {
        _startWithCountIn = true;
        co_await _play();
    } else if (!_transport.isInContinueGuard()) {
        co_await playNextSection();
    }
}

QCoro::Task<void> PlaylistProvider::_play()
{
    _settleHandOver();
    // A tempo chosen while the section played without a beat to change on is in force now.
    std::optional<DeferredTempo> deferred;
    if (_deferredTempo && _playlist.current().sectionKey == _deferredTempo->sectionKey) {
        deferred = std::exchange(_deferredTempo, std::nullopt);
        _tempo.setCurrentTempo(deferred->toTempo);
    }
    // A message about the last stop says nothing about the start.
    _status.setMessage(QString());
    _transport.stopTicker();
    // A continue still pending from the section before must not fire into this one.
    _transport.cancelAutoContinue();
    _images.cancelSwap();
    _transport.resetPosition();
    _transport.refreshDuration();
    if (!_mixer.layersEnabled())
        _settings.setGlobalVolume(_settings.globalVolume());
    const Section* starting = _playlist.currentSection();
    const std::optional<int> tempo = _tempo.currentTempo();
    // The section starts on this frame (after its count-in, when the performer started it);
    // its stems start on the same one. A skipped section passes the count-in on to the one
    // that plays.
    const bool countsIn = _startWithCountIn && _countIn.isEnabled() && starting && !_playlist.isSkippingActive();
    if (!_playlist.isSkippingActive())
        _startWithCountIn = false;
    const qint64 now = _context.backend.currentFrame();
    qint64 frame = now;
    if (countsIn) {
        const SectionClickData* clicks = _metronome.currentClickData();
        const int rate = _context.backend.sampleRate();
        const CountIn::Plan plan = CountIn::plan(clicks ? clicks->clicks : QList<ClickData>(), _tempo.tempoFactor(),
                                                 _tempo.tuning().heardTempo(tempo.value_or(starting->defaultTempo)), _countIn.bars(), _countIn.beatsPerBar(),
                                                 now + CountIn::kLeadMs * rate / 1000, rate);
        frame = _transport.planStartAt(plan.voiceStartFrame);
        const double level = _metronome.volume() > 0.0 ? _metronome.volume() : Metronome::kDefaultVolume;
        _countIn.place(plan, level);
    } else {
        frame = _transport.planStart();
    }
    _startDelay = std::chrono::milliseconds((frame - now) * 1000 / std::max(_context.backend.sampleRate(), 1));
    _lastStartFrame = frame;
    if (starting && starting->layers && _mixer.layersHaveBeenEnabled() && tempo && _tempo.userTempoIsInLayers(*tempo)) {
        _mixer.startStems(frame);
        _mixer.applyMainPlayerVolume();
    }
    _transport.setPlaying(true);

    const int startedIndex = _playlist.current().sectionIndex;
    co_await _playCurrentSection();
    _transport.endStart();
    // A skipped section handed over to the next one (or stopped at the end of the playlist);
    // that start did the rest.
    if (_playlist.current().sectionIndex != startedIndex || !_transport.isPlaying())
        co_return;

    const Section* section = _playlist.currentSection();
    const double volume = _mixer.layersEnabled() ? _mixer.mainPlayerVolume() : (section ? section->sectionVolume : 1.0);
    _mixer.setMainPlayerVolume(volume);
    _transport.setVoiceVolume(volume);
    if (_transport.currentHandle()) {
        _sources.noteVoice(_playlist.current().sectionKey.value_or(QString()), _transport.currentHandle());
        emit sectionStarted(_transport.currentHandle(), frame);
    }
    if (deferred)
        _tempoTookEffect(deferred->sectionKey, deferred->fromTempo, deferred->toTempo, frame, 0);
    _metronome.start(_transport.currentHandle(), frame);
    _transport.startTicker();
    startDetached(_images.initImagesOrder(), QStringLiteral("loading the pages of the section"));
    _transport.refreshMarker();
    _progress.setShowsImageProgress(true);
    _notify();
    if (_transport.activeMarker() && !_playlist.isLoopingActive())
        _transport.armAutoContinue(*_transport.activeMarker() + _startDelay.count());
    // The next page shows five seconds in; a section that loops has none.
    _images.scheduleSwap([this] { return _transport.isPlaying(); }, _startDelay);
    // A ladder's next rung loads during the pass before it takes over.
    _prepareNextRung();
}

QCoro::Task<void> PlaylistProvider::_playCurrentSection()
{
    if (_playlist.isSkippingActive()) {
        qCWarning(lcPlaylist) << "passing over a skipped section";
        // A skipped last section has nowhere to pass to: playback ends stopped.
        if (_playlist.nextSection())
            startDetached(playNextSection(), QStringLiteral("passing over a skipped section"));
        else
            startDetached(stop(), QStringLiteral("stopping at a skipped last section"));
        co_return;
    }
    _transport.startVoice(_sources.source(_playlist.current().sectionKey.value_or(QString())));
    if (_playlist.isLoopingActive())
        _transport.armLoop(_transport.duration() + _startDelay);
    qCInfo(lcPlaylist).noquote() << "player volume: " << _context.backend.volume(_transport.currentHandle());
    _transport.setPlaying(true);
}

QCoro::Task<void> PlaylistProvider::playNextSection()
{
    if (!_playlist.nextSection())
        co_return;
    // The section left plays on as a tail, with the recording it has by now.
    _settleHandOver();
    // A loop belongs to the section it was armed for; leaving that section ends it.
    _transport.cancelLoop();
    _selectIndex(_playlist.current().sectionIndex + 1);
    co_await _play();
}

QCoro::Task<void> PlaylistProvider::playPreviousSection()
{
    const int length = int(_playlist.sections().size());
    if (length == 0)
        co_return;
    _transport.cancelLoop();
    _selectIndex(((_playlist.current().sectionIndex - 1) % length + length) % length);
    co_await _play();
    _transport.refreshMarker();
}

QCoro::Task<void> PlaylistProvider::playSelectedSection(QString sectionKey)
{
    if (_transport.isPlaying()) {
        co_await _skip();
        _startWithCountIn = true;
    }
    const int position = _playlist.position(sectionKey);
    if (position >= 0) {
        _setCurrentSectionIndex(position);
        _selectIndex(position);
    }
    if (_transport.isPlaying())
        co_await _play();
}

void PlaylistProvider::_silenceCurrentSection()
{
    _settleHandOver();
    _countIn.withdraw();
    emit sectionLeft(_context.backend.currentFrame());
    _transport.stopVoice();
    _mixer.stopStems();
    _transport.cancelAutoContinue();
    _transport.cancelLoop();
    _images.cancelSwap();
    _transport.stopTicker();
    _transport.resetPosition();
    _metronome.stop();
    startDetached(_images.initImagesOrder(), QStringLiteral("loading the pages after a stop"));
    _progress.setShowsImageProgress(false);
}

QCoro::Task<void> PlaylistProvider::_skip()
{
    // Skipping leaves the transport playing: the caller starts the next section.
    _silenceCurrentSection();
    _notify();
    co_return;
}

QCoro::Task<void> PlaylistProvider::stop()
{
    _silenceCurrentSection();
    _transport.setPlaying(false);
    _applyDeferredTempo();
    if (std::optional<Tuning> tuning = std::exchange(_pendingTuning, std::nullopt))
        _applyTuning(*tuning);
    co_return;
}

QCoro::Task<void> PlaylistProvider::skipToNextSection()
{
    const int index = _playlist.current().sectionIndex;
    if (index >= _playlist.sections().size() - 1)
        co_return;
    if (_transport.isPlaying()) {
        co_await _skip();
        _startWithCountIn = true;
        co_await playNextSection();
    } else {
        setCurrentSectionByKey(_playlist.sections()[index + 1].key);
    }
    _transport.refreshMarker();
}

QCoro::Task<void> PlaylistProvider::skipToPreviousSection()
{
    const int index = _playlist.current().sectionIndex;
    if (index <= 0)
        co_return;
    if (_transport.isPlaying()) {
        co_await _skip();
        _startWithCountIn = true;
        co_await playPreviousSection();
    } else {
        setCurrentSectionByKey(_playlist.sections()[index - 1].key);
    }
    _transport.refreshMarker();
}

void PlaylistProvider::seek(std::chrono::milliseconds position)
{
    if (!_transport.currentHandle())
        return;
    _settleHandOver(Settle::seek);
    const qint64 frame = _context.backend.currentFrame();
    emit sectionSeeked(frame, position);
    // A take follows the section from its start; after a move in it, it would not.
    emit sectionLeft(frame);
    _transport.seekVoice(position);
    _mixer.seekStems(position);
    // Timers are re-armed only while playing: a stopped section must not start by itself.
    if (!_transport.isPlaying())
        return;
    _metronome.realign(position);
    if (_transport.activeMarker() && !_playlist.isLoopingActive())
        _transport.rearmAutoContinueAfterSeek(position.count());
    else
        _transport.rearmLoop(position.count());
}

} // namespace quorvel
