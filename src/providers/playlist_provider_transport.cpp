// Playing the playlist: starting sections, following the position every frame, auto-continue
// at the marker, the continue command near a section's end, loops, skipped sections, the
// end-of-playlist stop and seeking.
#include "providers/playlist_provider.h"

#include "providers/playlist_provider_log.h"

#include <utility>

namespace quorvel {

using std::chrono::milliseconds;

QCoro::Task<void> PlaylistProvider::startOrContinue()
{
    const bool loading = _state.appState == AppState::loading || _state.isSessionLoading;
    if (!_state.isPlaying && !loading)
        co_await play();
    else if (!_state.isInContinueGuard)
        co_await playNextSection();
}

QCoro::Task<void> PlaylistProvider::play()
{
    _stopTicker();
    // A continue still pending from the section before must not fire into this one.
    _cancelTimer(_autoContinueTimer);
    _cancelTimer(_imageSwapTimer);
    _state.currentPosition = milliseconds(0);
    _notify();
    getDuration();
    if (!_state.layersEnabled)
        setGlobalVolume(_state.globalVolume);
    // The stems and the section audio start on one frame, so they stay aligned to the sample.
    _startFrame = _backend.currentFrame();
    const Section* starting = currentSection();
    const std::optional<int> tempo = currentTempo();
    if (starting && starting->layers && _state.layersHasBeenEnabled > 0 && tempo && userTempoIsInLayers(*tempo)) {
        playLayers(_startFrame);
        toggleMainPlayerVolume();
    }
    _state.isPlaying = true;
    _notify();

    const int startedIndex = _state.currentSectionIndex;
    co_await playCurrentSection();
    _startFrame.reset();
    // A skipped section handed over to the next one (or stopped at the end of the playlist);
    // that start did the rest.
    if (_state.currentSectionIndex != startedIndex || !_state.isPlaying)
        co_return;

    const Section* section = currentSection();
    const double volume = _state.layersEnabled ? _state.mainPlayerVolume : (section ? section->sectionVolume : 1.0);
    _state.mainPlayerVolume = volume;
    if (_state.currentHandle)
        _backend.setVolume(_state.currentHandle, volume);
    startMetronome();
    _handleStartPlayback();
    initImagesOrder();
    setAdjustedMarkerPosition();
    _state.showImageProgress = true;
    _notify();
    if (_state.adjustedMarkerPosition && !isLoopingActive())
        _armAutoContinue(*_state.adjustedMarkerPosition);
    if (!isSectionLooped()) {
        _imageSwapTimer = _scheduler.startTimer(kImageSwapDelay, [this] {
            _imageSwapTimer = Scheduler::NoId;
            if (_state.isPlaying)
                swapImages();
        });
    }
}

QCoro::Task<void> PlaylistProvider::playCurrentSection()
{
    if (isSkippingActive()) {
        qCWarning(lcPlaylist) << "skipping muted section";
        // A skipped last section has nowhere to pass to: playback ends stopped.
        if (nextSection())
            playNextSection();
        else
            stop();
        co_return;
    }
    if (_startFrame)
        _state.currentHandle = _backend.playAtFrame(currentAudioSource(), *std::exchange(_startFrame, std::nullopt), 1.0);
    else
        _state.currentHandle = _backend.play(currentAudioSource());
    if (isLoopingActive()) {
        _cancelTimer(_loopTimer);
        _loopTimer = _scheduler.startTimer(_state.duration, [this] { _onLoopTimer(); });
    }
    qCInfo(lcPlaylist).noquote() << "player volume: " << _backend.volume(_state.currentHandle);
    _state.isPlaying = true;
    _notify();
}

void PlaylistProvider::_onLoopTimer()
{
    _loopTimer = Scheduler::NoId;
    const Section* section = currentSection();
    if (!_state.performanceMode && section && section->looped && _state.isPlaying)
        play();
}

QCoro::Task<void> PlaylistProvider::playNextSection()
{
    if (!nextSection())
        co_return;
    // A loop belongs to the section it was armed for; leaving that section ends it.
    _cancelTimer(_loopTimer);
    _state.currentSectionIndex += 1;
    setCurrentSectionAndMovementKey();
    co_await play();
}

QCoro::Task<void> PlaylistProvider::playPreviousSection()
{
    const int length = int(_state.playlist.size());
    if (length == 0)
        co_return;
    _cancelTimer(_loopTimer);
    _state.currentSectionIndex = ((_state.currentSectionIndex - 1) % length + length) % length;
    setCurrentSectionAndMovementKey();
    co_await play();
    setAdjustedMarkerPosition();
}

QCoro::Task<void> PlaylistProvider::playSelectedSection(QString sectionKey)
{
    if (_state.isPlaying)
        co_await skip();
    const int position = _playlistPosition(sectionKey);
    if (position >= 0) {
        setCurrentSectionIndex(position);
        setCurrentSectionAndMovementKey();
    }
    if (_state.isPlaying)
        co_await play();
}

void PlaylistProvider::_silenceCurrentSection()
{
    if (_state.currentHandle)
        _backend.stop(_state.currentHandle);
    stopLayers();
    _cancelTimer(_autoContinueTimer);
    _cancelTimer(_loopTimer);
    _cancelTimer(_imageSwapTimer);
    _stopTicker();
    _state.currentPosition = milliseconds(0);
    _notify();
    stopMetronome();
    initImagesOrder();
    _state.showImageProgress = false;
}

QCoro::Task<void> PlaylistProvider::skip()
{
    // Skipping leaves the transport playing: the caller starts the next section.
    _silenceCurrentSection();
    _notify();
    co_return;
}

QCoro::Task<void> PlaylistProvider::stop()
{
    _silenceCurrentSection();
    _state.isPlaying = false;
    _notify();
    co_return;
}

QCoro::Task<void> PlaylistProvider::skipToNextSection()
{
    if (_state.currentSectionIndex >= _state.playlist.size() - 1)
        co_return;
    if (_state.isPlaying) {
        co_await skip();
        co_await playNextSection();
    } else {
        setCurrentSectionByKey(_state.playlist[_state.currentSectionIndex + 1].key);
    }
    setAdjustedMarkerPosition();
}

QCoro::Task<void> PlaylistProvider::skipToPreviousSection()
{
    if (_state.currentSectionIndex <= 0)
        co_return;
    if (_state.isPlaying) {
        co_await skip();
        co_await playPreviousSection();
    } else {
        setCurrentSectionByKey(_state.playlist[_state.currentSectionIndex - 1].key);
    }
    setAdjustedMarkerPosition();
}

void PlaylistProvider::seek(milliseconds position)
{
    if (!_state.currentHandle)
        return;
    _backend.seek(_state.currentHandle, position);
    if (const LayerPlayerPool* layerPool = currentLayerPlayerPool()) {
        for (const quint64 handle : layerPool->activeLayerHandles())
            _backend.seek(handle, position);
    }
    // Timers are re-armed only while playing: a stopped section must not start by itself.
    if (!_state.isPlaying)
        return;
    if (_state.adjustedMarkerPosition && !isLoopingActive())
        _handleNextSectionIfSeeked(position.count());
    else
        _handleLooping(position.count());
}

void PlaylistProvider::_handleNextSectionIfSeeked(qint64 positionMs)
{
    _cancelTimer(_autoContinueTimer);
    if (!_state.adjustedMarkerPosition || positionMs >= *_state.adjustedMarkerPosition)
        return;
    const qint64 remaining = *_state.adjustedMarkerPosition - positionMs;
    qCInfo(lcPlaylist).noquote() << "autoContinueMarkerIfSeeked: " << remaining;
    _armAutoContinue(remaining);
}

void PlaylistProvider::_handleLooping(qint64 positionMs)
{
    _cancelTimer(_loopTimer);
    if (!isLoopingActive())
        return;
    // The restart goes through play(), as at the natural end of a loop, so that the volume,
    // the stems and the metronome start again with the section.
    _loopTimer = _scheduler.startTimer(milliseconds(_state.duration.count() - positionMs), [this] { _onLoopTimer(); });
}

void PlaylistProvider::_armAutoContinue(qint64 delayMs)
{
    _cancelTimer(_autoContinueTimer);
    _autoContinueTimer = _scheduler.startTimer(milliseconds(delayMs), [this] {
        _autoContinueTimer = Scheduler::NoId;
        _handlePlayNextSection();
    });
}

void PlaylistProvider::_handlePlayNextSection()
{
    const Section* section = currentSection();
    if (!section || section->autoContinue != true)
        return;
    // At the last section there is nothing to continue to; the ticker keeps running so that
    // the end-of-playlist stop still happens.
    if (!nextSection())
        return;
    qCInfo(lcPlaylist).noquote() << "currentPosition: " << _state.currentPosition.count()
                                 << ", autoContinueMarker: " << _state.adjustedMarkerPosition.value_or(0);
    _stopTicker();
    stopMetronome();
    playNextSection();
}

void PlaylistProvider::_handleStartPlayback()
{
    _stopTicker();
    _ticker = _scheduler.startTicker([this](qint64) { _onFrame(); });
}

void PlaylistProvider::_stopTicker()
{
    _scheduler.stopTicker(_ticker);
    _ticker = Scheduler::NoId;
}

void PlaylistProvider::_onFrame()
{
    if (!_state.isPlaying)
        return;
    _handlePlaybackAndMetronome();
    _handleStop();
}

void PlaylistProvider::_handlePlaybackAndMetronome()
{
    _getCurrentPosition();
    if (_state.isMetronomeRunning && !currentPlaylistDurationBeats().isEmpty())
        setCurrentBeat();
}

void PlaylistProvider::_getCurrentPosition()
{
    if (!_state.currentHandle)
        return;
    _state.currentPosition = std::chrono::duration_cast<milliseconds>(_backend.position(_state.currentHandle));
    const qint64 p = _state.currentPosition.count();
    _state.isInContinueGuard = p > 0 && p < continueGuardTimer();
    _notify();
}

void PlaylistProvider::_handleStop()
{
    if (_state.playlist.isEmpty() || _state.currentSectionIndex != _state.playlist.size() - 1)
        return;
    const qint64 p = _state.currentPosition.count();
    if (p >= _state.duration.count() - kEndStopMarginMs && _state.isPlaying) {
        qCInfo(lcPlaylist).noquote() << "handleStop: " << p;
        stop();
    }
}

void PlaylistProvider::setIsPlaying(bool value)
{
    _state.isPlaying = value;
    _notify();
}

void PlaylistProvider::setCurrentPosition(milliseconds position)
{
    _state.currentPosition = position;
    _notify();
}

} // namespace quorvel
