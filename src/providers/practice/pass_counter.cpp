/*
 * Turns starts, seeks, tempo changes and exits, each stamped with an engine frame, into one
 * practice pass record. The open pass has one running segment, and a position is that segment's
 * start plus the time elapsed since its frame. A seek or tempo change banks the segment's time
 * under its tempo and begins another; closing banks the last one and judges the pass. These three
 * do nothing unless a pass is open.
 */
#include "providers/practice/pass_counter.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// A place in a recording of `musicMs` of music and its tail, at a tempo `ratio` times as fast:
// the music stretches, the tail does not.
qint64 rescaledPosition(qint64 positionMs, qint64 musicMs, double ratio)
{
    // With 60000 ms of music and ratio 1.2, position 30000 becomes 25000, while 61000, 1000 into
    // the tail, becomes 51000.
    if (positionMs <= musicMs)
        return qint64(std::llround(double(positionMs) / ratio));
    return qint64(std::llround(double(musicMs) / ratio)) + (positionMs - musicMs);
}

} // namespace

qint64 PassCounter::_elapsedMs(qint64 fromFrame, qint64 toFrame) const
{
    // A frame before the segment's start counts as no time, not negative time.
    const qint64 frames = std::max<qint64>(0, toFrame - fromFrame);
    // Rounded to the nearest millisecond; whole milliseconds of frames stay exact.
    return (frames * 1000 + _sampleRate / 2) / _sampleRate;
}

qint64 PassCounter::positionAt(qint64 frame) const
{
    if (!_open)
        return 0;
    return std::min(_open->segment.positionMs + _elapsedMs(_open->segment.frame, frame), _open->start.lengthMs);
}

void PassCounter::open(const Start& start)
{
    if (_open)
        (void)close(Exit::left, start.frame);
    _open = Open { start, Segment { start.tempo, start.frame, 0 }, {}, false };
}

void PassCounter::_addPlayed(int tempo, qint64 ms)
{
    if (ms <= 0)
        return;
    for (auto& [heard, played] : _open->playedMs) {
        if (heard == tempo) {
            played += ms;
            return;
        }
    }
    _open->playedMs.append({ tempo, ms });
}

// Leaves the segment in place: the caller must replace it or drop the pass, or its time would be
// counted twice.
void PassCounter::_closeSegment(qint64 frame)
{
    const qint64 reached = positionAt(frame);
    _addPlayed(_open->segment.tempo, std::max<qint64>(0, reached - _open->segment.positionMs));
}

std::optional<PracticePass> PassCounter::close(Exit how, qint64 frame)
{
    if (!_open)
        return std::nullopt;
    const qint64 reached = positionAt(frame);
    _closeSegment(frame);
    Open done = std::move(*_open);
    _open.reset();
    if (done.playedMs.isEmpty())
        return std::nullopt;

    bool whole = false;
    switch (how) {
    case Exit::continued:
        whole = reached >= done.start.continueFromMs;
        break;
    case Exit::looped:
        whole = true;
        break;
    case Exit::left:
        whole = reached >= done.start.musicEndMs;
        break;
    }
    PracticePass pass;
    pass.movementKey = done.start.movementKey;
    pass.sectionKey = done.start.sectionKey;
    pass.day = done.start.day;
    pass.playedMs = done.playedMs;
    pass.tuningHz = done.start.tuningHz;
    if (whole) {
        // The list cannot be empty here; a pass heard at 80, then 100, gets 80.
        int slowest = done.playedMs.first().first;
        for (const auto& [tempo, ms] : done.playedMs)
            slowest = std::min(slowest, tempo);
        pass.passTempo = slowest;
        pass.clean = !done.moved;
    }
    return pass;
}

void PassCounter::seek(qint64 frame, qint64 positionMs)
{
    if (!_open)
        return;
    // Banked before the move, so the jump adds nothing: 0 to 10000, back to 5000 and on to 8000
    // counts 13000 ms.
    _closeSegment(frame);
    _open->segment.frame = frame;
    _open->segment.positionMs = std::clamp<qint64>(positionMs, 0, _open->start.lengthMs);
    _open->moved = true;
}

void PassCounter::changeTempo(qint64 frame, int tempo)
{
    if (!_open || tempo <= 0 || tempo == _open->segment.tempo)
        return;
    const qint64 reached = positionAt(frame);
    _closeSegment(frame);
    Start& start = _open->start;
    const double ratio = double(tempo) / double(_open->segment.tempo);
    // Taken before the length is rescaled below, since the positions converted here are still
    // those of the old recording.
    const qint64 musicMs = std::max<qint64>(0, start.lengthMs - start.tailMs);
    start.musicEndMs = rescaledPosition(start.musicEndMs, musicMs, ratio);
    start.continueFromMs = rescaledPosition(start.continueFromMs, musicMs, ratio);
    const qint64 position = rescaledPosition(reached, musicMs, ratio);
    start.lengthMs = rescaledPosition(start.lengthMs, musicMs, ratio);
    _open->segment = Segment { tempo, frame, position };
}

} // namespace quorvel
