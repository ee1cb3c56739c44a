// The orchestra's tuning of the playlist: one ratio for every voice the holder starts, and the
// times that follow it.
#include "providers/playlist/playlist_provider.h"

#include "providers/playlist/playlist_log.h"

namespace quorvel {

void PlaylistProvider::setTuning(Tuning tuning)
{
    tuning = Tuning::fitted(tuning.hz);
    if (_transport.isPlaying()) {
        // The voices that sound were resampled at the tuning they started with, and the clicks,
        // markers and timers placed for them follow it.
        const std::optional<Tuning> waiting = tuning == _tempo.tuning() ? std::nullopt : std::optional<Tuning>(tuning);
        if (waiting == _pendingTuning)
            return;
        _pendingTuning = waiting;
        if (_pendingTuning)
            _tellPerformer(QStringLiteral("%1 from the next start").arg(tuning.label()));
        _notify();
        return;
    }
    const bool waited = _pendingTuning.has_value();
    _pendingTuning.reset();
    _applyTuning(tuning);
    if (waited && tuning == _tempo.tuning())
        _notify();
}

void PlaylistProvider::_applyTuning(Tuning tuning)
{
    if (tuning == _tempo.tuning())
        return;
    qCInfo(lcPlaylist).noquote() << "orchestra tuning:" << tuning.label();
    _tempo.setTuning(tuning);
    _context.backend.setPlaybackRatio(tuning.hz, Tuning::kRecordedHz);
    // The lengths are as heard: the duration, the marker and the guard follow the tuning.
    _transport.refreshDuration();
    _transport.refreshMarker();
    _notify();
}

} // namespace quorvel
