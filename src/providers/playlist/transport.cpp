#include "providers/playlist/transport.h"

#include "providers/playlist/marker.h"
#include "providers/playlist/playlist_log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {

using std::chrono::milliseconds;

namespace {
// Rounds to the nearest millisecond instead of truncating: 1.9996 s gives 2000, not 1999.
qint64 wholeMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}
}

Transport::Transport(PlaybackContext& context, const Playlist& playlist, const TempoChoice& tempo,
                     const SectionSources& sources)
    : _context(context)
    , _playlist(playlist)
    , _tempo(tempo)
    , _sources(sources)
{
}

// The ticker and both timer callbacks capture this, so all three must be cancelled before the
// object is gone.
Transport::~Transport()
{
    stopTicker();
    _cancel(_autoContinueTimer);
    _cancel(_loopTimer);
}

qint64 Transport::continueGuardEndMs() const
{
    return _duration.count() - marker::kContinueGuardOffsetMs;
}

std::optional<qint64> Transport::markerAtTempo() const
{
    const Section* section = _playlist.currentSection();
    if (!section || !section->autoContinueMarker)
        return std::nullopt;
    const qint64 markerMs = section->autoContinueMarker->count();
    // The marker and the tail are times of the recording, the duration is as heard: the marker
    // is placed in the recording and heard where the tuning puts it.
    const Tuning& tuning = _tempo.tuning();
    if (_tempo.isDefaultTempo())
        return tuning.heardMs(markerMs);
    // Without the default length the marker cannot be rescaled; the recorded one is the best
    // guess.
    if (!section->defaultSectionLength)
        return tuning.heardMs(markerMs);
    return tuning.heardMs(marker::calculateMarkerPosition(wholeMs(*section->defaultSectionLength),
                                                          tuning.recordedMs(_duration.count()),
                                                          _playlist.renderTailSeconds().value_or(0), markerMs));
}

std::chrono::microseconds Transport::heardPosition() const
{
    if (!_currentHandle)
        return std::chrono::microseconds(0);
    const std::chrono::microseconds rendered = _context.backend.position(_currentHandle);
    if (rendered.count() <= 0)
        return std::chrono::microseconds(0);
    // The engine is ahead of the ear by the output latency: 500 ms rendered with 40 ms latency is
    // heard at 460 ms. During the first 40 ms the difference is negative and is held at zero.
    return std::max(rendered - _context.backend.outputLatency(), std::chrono::microseconds(0));
}

void Transport::setPlaying(bool value)
{
    _isPlaying = value;
    _context.notify();
}

void Transport::resetForNewSession()
{
    _currentHandle = 0;
    _isPlaying = false;
    _activeMarker.reset();
    _cancel(_autoContinueTimer);
}

void Transport::resetPosition()
{
    _currentPosition = milliseconds(0);
    _context.notify();
}

void Transport::refreshDuration()
{
    // Without pools the previous duration stays in place and no watcher is told.
    if (_sources.pools().isEmpty())
        return;
    _duration = _sources.length(_playlist.current().sectionKey.value_or(QString()));
    _context.notify();
}

void Transport::setDurationOfSection(int sectionIndex)
{
    // If several pools carry the same index the last one wins; if none does, the duration keeps
    // its old value. Watchers are not notified here.
    for (const PlayerPool& candidate : _sources.pools()) {
        if (candidate.sectionIndex == sectionIndex)
            _duration = std::chrono::duration_cast<milliseconds>(_context.backend.length(candidate.audioSource));
    }
}

void Transport::refreshMarker()
{
    const Section* section = _playlist.currentSection();
    if (section && section->autoContinueMarker && section->autoContinue == true) {
        _activeMarker = markerAtTempo();
    } else {
        qCDebug(lcPlaylist).noquote() << "setAdjustedMarkerPosition: "
                                      << (_activeMarker ? QString::number(*_activeMarker) : QStringLiteral("none"))
                                      << ", setGuard";
        _activeMarker.reset();
    }
    _context.notify();
}

qint64 Transport::planStart()
{
    _startFrame = _context.backend.currentFrame();
    return *_startFrame;
}

qint64 Transport::planStartAt(qint64 frame)
{
    _startFrame = frame;
    return frame;
}

void Transport::startVoice(quint64 source)
{
    // The exchange empties the plan as it is read, so one planStart places one voice. A later
    // start without a new plan plays at once and does not reuse a frame that has passed.
    if (_startFrame)
        _currentHandle = _context.backend.playAtFrame(source, *std::exchange(_startFrame, std::nullopt), 1.0);
    else
        _currentHandle = _context.backend.play(source);
}

void Transport::stopVoice()
{
    // The handle is kept after the stop, so currentHandle still names this voice until the next
    // startVoice or resetForNewSession.
    if (_currentHandle)
        _context.backend.stop(_currentHandle);
}

void Transport::setVoiceVolume(double volume)
{
    if (_currentHandle)
        _context.backend.setVolume(_currentHandle, volume);
}

void Transport::seekVoice(milliseconds position)
{
    _context.backend.seek(_currentHandle, position);
}

void Transport::armAutoContinue(qint64 delayMs)
{
    _cancel(_autoContinueTimer);
    _autoContinueTimer = _context.scheduler.startTimer(milliseconds(delayMs), [this] {
        _autoContinueTimer = Scheduler::NoId;
        const Section* section = _playlist.currentSection();
        if (!section || section->autoContinue != true)
            return;
        // At the last section there is nothing to continue to; the ticker keeps running so that
        // the end-of-playlist stop still happens.
        if (!_playlist.nextSection())
            return;
        qCInfo(lcPlaylist).noquote() << "currentPosition: " << _currentPosition.count()
                                     << ", autoContinueMarker: " << _activeMarker.value_or(0);
        stopTicker();
        if (onAutoContinue)
            onAutoContinue();
    });
}

void Transport::cancelAutoContinue()
{
    _cancel(_autoContinueTimer);
}

void Transport::rearmAutoContinueAfterSeek(qint64 positionMs)
{
    _cancel(_autoContinueTimer);
    if (!_activeMarker || positionMs >= *_activeMarker)
        return;
    const qint64 remaining = *_activeMarker - positionMs;
    qCInfo(lcPlaylist).noquote() << "autoContinueMarkerIfSeeked: " << remaining;
    armAutoContinue(remaining);
}

void Transport::armLoop(milliseconds delay)
{
    _cancel(_loopTimer);
    // A section without a recording has nothing to loop: its loop would end the moment it began
    // and start it again at the same instant, for ever.
    if (_duration.count() <= 0)
        return;
    _loopTimer = _context.scheduler.startTimer(delay, [this] {
        _loopTimer = Scheduler::NoId;
        if (_playlist.isLoopingActive() && _isPlaying && onLoopEnd)
            onLoopEnd();
    });
}

void Transport::rearmLoop(qint64 positionMs)
{
    _cancel(_loopTimer);
    if (!_playlist.isLoopingActive())
        return;
    // In a 30000 ms section, a position of 12000 ms arms the loop for 18000 ms.
    armLoop(milliseconds(_duration.count() - positionMs));
}

void Transport::cancelLoop()
{
    _cancel(_loopTimer);
}

void Transport::startTicker()
{
    // Stopping first keeps at most one ticker running, so repeated starts do not double the ticks.
    stopTicker();
    _ticker = _context.scheduler.startTicker([this](qint64) { _tick(); });
}

void Transport::stopTicker()
{
    _context.scheduler.stopTicker(_ticker);
    _ticker = Scheduler::NoId;
}

void Transport::_tick()
{
    if (!_isPlaying)
        return;
    _readPosition();
    if (onFrame)
        onFrame();
    if (!_playlist.isLastSection())
        return;
    const qint64 p = _currentPosition.count();
    // A 30000 ms section ends from 29900 ms on. The playing flag is read again because onFrame may
    // have stopped playback, and onPlaylistEnd is called on every further frame until the flag is
    // cleared.
    if (p >= _duration.count() - kEndStopMarginMs && _isPlaying) {
        qCInfo(lcPlaylist).noquote() << "handleStop: " << p;
        if (onPlaylistEnd)
            onPlaylistEnd();
    }
}

void Transport::_readPosition()
{
    if (!_currentHandle)
        return;
    _currentPosition = std::chrono::duration_cast<milliseconds>(_context.backend.position(_currentHandle));
    const qint64 p = _currentPosition.count();
    const bool inGuard = p > 0 && p < continueGuardEndMs();
    // The position moves on every frame, and what shows it follows the heard clock, which reads
    // it on the same frame. Telling every watcher of the holder each frame rebuilt all of them
    // sixty times a second for nothing (about 40 % of the window's work while playing), so only
    // a change of the guard is told.
    if (inGuard == _isInContinueGuard)
        return;
    _isInContinueGuard = inGuard;
    _context.notify();
}

// Takes the id by reference so that cancelling a timer and forgetting its id always happen
// together.
void Transport::_cancel(Scheduler::Id& id)
{
    _context.scheduler.cancelTimer(id);
    id = Scheduler::NoId;
}

} // namespace quorvel
