/*
 * Finds a beat at which a recording at a new tempo can replace the playing one, and schedules the
 * crossfades for it with the engine. The path is plan(), then place(), which keeps the hand-over
 * pending; after that it is either taken once due or withdrawn before the fade has begun. One
 * hand-over is held at a time. Sources are neither loaded nor disposed here, so they stay the
 * caller's concern.
 */
#include "providers/playlist/tempo_handover.h"

#include <cmath>

namespace quorvel {

namespace {
// Frames of the beat time, in milliseconds at the default tempo, at a tempo factor.
qint64 framesOfBeat(qint64 timeMs, double factor, int rate)
{
    // A larger factor means faster music and an earlier beat: a click at 1000 ms with factor 1.25
    // is heard at 800 ms, which is frame 38400 at 48 kHz.
    return std::llround(double(timeMs) / factor * double(rate) / 1000.0);
}
}

TempoHandOver::TempoHandOver(PlaybackContext& context)
    : _context(context)
{
}

std::optional<TempoHandOver::Plan> TempoHandOver::plan(const QList<ClickData>& clicks, double oldFactor, double newFactor,
                                                       const Window& window)
{
    if (oldFactor <= 0.0 || newFactor <= 0.0)
        return std::nullopt;
    constexpr qint64 half = kCrossfadeFrames / 2;
    for (qsizetype k = 0; k < clicks.size(); ++k) {
        Plan plan;
        plan.beatIndex = int(k);
        plan.beatFrame = window.oldOrigin + framesOfBeat(clicks[k].time, oldFactor, window.sampleRate);
        plan.newBeatPosition = framesOfBeat(clicks[k].time, newFactor, window.sampleRate);
        // Beats too close to the clock are skipped, and so is one whose fade would begin before
        // the new recording does: a click at 0 ms gives a start position of -16. The later return
        // relies on the clicks being in ascending time order.
        if (plan.fadeStartFrame() < window.earliestFrame || plan.newStartPosition() < 0)
            continue;
        // The beats only come later from here on.
        if (plan.beatFrame + half > window.latestFrame || plan.newBeatPosition + half >= window.newLengthFrames)
            return std::nullopt;
        return plan;
    }
    return std::nullopt;
}

void TempoHandOver::place(Pending pending, const QList<LayerPlayer>& oldStems,
                          const std::function<double(const QString&)>& stemVolume)
{
    PlaybackBackend& backend = _context.backend;
    const Plan& plan = pending.plan;
    const qint64 at = plan.fadeStartFrame();
    // The new voice aims for the level the old one has at this moment, so a full mix that is
    // silent under the stems stays silent.
    pending.newVoice = backend.crossfadeIn(pending.newSource, at, backend.volume(pending.oldVoice), plan.newStartPosition(),
                                           kCrossfadeFrames);
    backend.crossfadeOut(pending.oldVoice, at, kCrossfadeFrames);
    pending.stems.clear();
    if (pending.newStems) {
        for (LayerPlayer& player : *pending.newStems) {
            player.handle = backend.crossfadeIn(player.audioSource, at, stemVolume(player.layerName),
                                                plan.newStartPosition(), kCrossfadeFrames);
            pending.stems.append({ player.layerName, 0, player.handle });
        }
    }
    // Each old stem fades out, taken over by the new stem of its group where there is one.
    for (const LayerPlayer& old : oldStems) {
        // A stem without a handle has no voice to fade.
        if (!old.handle)
            continue;
        backend.crossfadeOut(old.handle, at, kCrossfadeFrames);
        // Requiring an empty old handle pairs each new stem with one old stem at most, so a second
        // old stem of the same group gets an entry of its own and still fades out.
        auto partner = std::find_if(pending.stems.begin(), pending.stems.end(), [&](const StemHandOver& stem) {
            return stem.layerName == old.layerName && stem.oldHandle == 0;
        });
        if (partner != pending.stems.end())
            partner->oldHandle = old.handle;
        else
            pending.stems.append({ old.layerName, old.handle, 0 });
    }
    _pending = std::move(pending);
}

bool TempoHandOver::isDue() const
{
    return _pending && _context.backend.currentFrame() >= _pending->plan.beatFrame;
}

bool TempoHandOver::hasBegun() const
{
    return _pending && _context.backend.currentFrame() >= _pending->plan.fadeStartFrame();
}

std::optional<TempoHandOver::Pending> TempoHandOver::take()
{
    // The exchange leaves nothing pending; moving out of the optional alone would leave it
    // engaged, and isDue() would go on answering yes.
    return std::exchange(_pending, std::nullopt);
}

std::optional<TempoHandOver::Pending> TempoHandOver::withdraw()
{
    if (!_pending)
        return std::nullopt;
    PlaybackBackend& backend = _context.backend;
    backend.stop(_pending->newVoice);
    // The fade out was already scheduled, so it has to be called off, or the old voice would fall
    // silent on the beat with nothing to follow it.
    backend.crossfadeOut(_pending->oldVoice, -1, 0);
    for (const StemHandOver& stem : std::as_const(_pending->stems)) {
        if (stem.newHandle)
            backend.stop(stem.newHandle);
        if (stem.oldHandle)
            backend.crossfadeOut(stem.oldHandle, -1, 0);
    }
    // The stopped voices' handles are cleared in what is returned, so the caller gets recordings
    // it can place again without stale handles.
    _pending->newVoice = 0;
    if (_pending->newStems) {
        for (LayerPlayer& player : *_pending->newStems)
            player.handle = 0;
    }
    _pending->stems.clear();
    return std::exchange(_pending, std::nullopt);
}

} // namespace quorvel
