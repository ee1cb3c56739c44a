/*
 * Moves recorded input from the ring to the sinks of the running captures. Starts and ends are
 * only queued under the mutex; the next drain takes them over, works out each capture's span in
 * input stamps, feeds it the waiting blocks and finishes the captures that are done. With a
 * thread, drain runs there every few milliseconds; without one, the owner calls it. The list of
 * running captures is used outside the lock, so two drains must not overlap.
 */
#include "audio/capture_worker.h"

#include "audio/mixer.h"

#include <algorithm>
#include <chrono>

namespace quorvel::audio {

namespace {
// The ring holds about 2.7 s; a pass every few milliseconds keeps it nearly empty.
constexpr auto kCapturePollInterval = std::chrono::milliseconds(5);
// Passes a capture may hold the ring while the audio thread has not taken its voice yet; past
// them it starts with the oldest input waiting (a voice that never starts cannot hold it).
constexpr int kPendingPassLimit = 64;
// The largest piece of silence written at once: a hole of 10000 frames goes out as 4096, 4096 and
// 1808.
constexpr qint64 kSilenceFrames = 4096;
} // namespace

CaptureWorker::CaptureWorker(InputRing& ring, const Mixer& mixer, bool threaded, FinishedFunction onFinished)
    : _ring(ring)
    , _mixer(mixer)
    , _onFinished(std::move(onFinished))
    , _silence(size_t(kSilenceFrames) * size_t(ring.channels()), 0.0f)
{
    // Started in the body, when every member that _run uses has been built.
    if (threaded)
        _thread = std::thread([this] { _run(); });
}

CaptureWorker::~CaptureWorker()
{
    if (_thread.joinable()) {
        {
            // Set under the lock, so the worker cannot check the flag, miss the change and then
            // sleep through the notification.
            std::lock_guard lock(_mutex);
            _quit = true;
        }
        _wakeUp.notify_one();
        _thread.join();
    }
    // What was recorded so far is kept: every sink is finished, none is dropped half-written.
    drain();
    for (auto& capture : _captures)
        _finish(*capture, CaptureReport::End::Stopped, QStringLiteral("the audio engine closed"));
    for (auto& capture : _incoming)
        _finish(*capture, CaptureReport::End::Stopped, QStringLiteral("the audio engine closed"));
}

quint64 CaptureWorker::start(CaptureRequest request)
{
    auto capture = std::make_unique<Capture>();
    capture->request = std::move(request);
    capture->request.latencyFrames = std::max<FrameCount>(capture->request.latencyFrames, 0);
    // A limit of 0 gives an empty span, which completes with no frames once its start is known.
    capture->request.maxFrames = std::max<qint64>(capture->request.maxFrames, 0);
    std::lock_guard lock(_mutex);
    capture->id = _nextId++;
    const quint64 id = capture->id;
    _incoming.push_back(std::move(capture));
    // Raised before drain has seen the capture, so input is already collected while its start is
    // being worked out. The lock keeps the matching decrement in _finish from coming first.
    _active.fetch_add(1, std::memory_order_release);
    return id;
}

void CaptureWorker::end(quint64 id, FrameCount outputFrame)
{
    std::lock_guard lock(_mutex);
    _endRequests.push_back({ id, outputFrame });
}

void CaptureWorker::endAll(CaptureReport::End why, const QString& reason)
{
    std::lock_guard lock(_mutex);
    // Takes effect in the next drain; a second call before that replaces the first.
    _endAll = why;
    _endAllReason = reason;
}

void CaptureWorker::_run()
{
    std::unique_lock lock(_mutex);
    while (!_quit) {
        _wakeUp.wait_for(lock, kCapturePollInterval, [&] { return _quit; });
        if (_quit)
            break;
        // drain locks the same mutex, which is not recursive, so it has to be free here.
        lock.unlock();
        drain();
        lock.lock();
    }
}

void CaptureWorker::drain()
{
    std::optional<CaptureReport::End> endAll;
    QString endAllReason;
    {
        std::lock_guard lock(_mutex);
        // New captures move over before the end requests are applied, so a capture started and
        // ended between two passes is still found.
        for (auto& capture : _incoming)
            _captures.push_back(std::move(capture));
        _incoming.clear();
        for (const EndRequest& request : _endRequests) {
            for (auto& capture : _captures) {
                if (capture->id != request.id)
                    continue;
                capture->endAt = request.outputFrame;
                // An end can only shorten the span. With a start of 1000, a latency of 300 and a
                // limit of 5000 the span is 1300 to 6300; an end at 2000 makes it 1300 to 2300,
                // and an end at 500 makes it empty.
                if (capture->resolved)
                    capture->until = std::clamp(request.outputFrame + capture->request.latencyFrames, capture->from, capture->until);
            }
        }
        _endRequests.clear();
        endAll = std::exchange(_endAll, std::nullopt);
        endAllReason = _endAllReason;
    }

    bool pending = false;
    for (auto& capture : _captures) {
        if (!capture->resolved && !_resolve(*capture))
            pending = true;
    }
    _pendingPasses = pending ? _pendingPasses + 1 : 0;
    InputRing::Block block;
    // A waiting block is needed for its stamp, so with an empty ring the captures stay pending
    // even past the limit.
    if (pending && _pendingPasses > kPendingPassLimit && _ring.peek(block)) {
        // The voice never started: its capture begins with the oldest input there is.
        for (auto& capture : _captures) {
            if (!capture->resolved) {
                capture->request.alignedTo = {};
                // Chosen so that the span begins exactly at the block: stamp 9000 less latency 300
                // gives start 8700, and _resolve adds the 300 back.
                capture->request.startFrame = block.stamp - capture->request.latencyFrames;
                _resolve(*capture);
            }
        }
        pending = false;
    }
    // One pending capture holds back the input of all the others too, since a released block
    // cannot be read again.
    if (!pending) {
        while (_ring.peek(block)) {
            for (auto& capture : _captures) {
                if (capture->failed || capture->endNow)
                    continue;
                _feed(*capture, block.stamp, block.first, block.firstFrames);
                if (block.secondFrames > 0)
                    _feed(*capture, block.stamp + block.firstFrames, block.second, block.secondFrames);
            }
            _ring.release();
        }
    }
    // Comes after the reading loop, so blocks that loop read have reached the sinks before the
    // captures end.
    if (endAll) {
        for (auto& capture : _captures) {
            if (!capture->endNow) {
                capture->endNow = *endAll;
                capture->endReason = endAllReason;
            }
        }
    }
    _collect();
}

// Turns the request into a span of input stamps. It returns false while the mixer knows no start
// frame for the voice, and drain then tries again on its next pass.
bool CaptureWorker::_resolve(Capture& capture)
{
    const CaptureRequest& request = capture.request;
    if (request.alignedTo.isValid()) {
        const std::optional<FrameCount> started = _mixer.startFrameOf(request.alignedTo.slot, request.alignedTo.generation);
        if (!started)
            return false;
        capture.start = *started;
    } else {
        capture.start = request.startFrame;
    }
    capture.from = capture.start + request.latencyFrames;
    capture.until = capture.from + request.maxFrames;
    if (capture.endAt)
        capture.until = std::clamp(*capture.endAt + request.latencyFrames, capture.from, capture.until);
    capture.resolved = true;
    return true;
}

// Writes the part of a block that lies in the span and is not written yet. With a span from 1300,
// a first block of 256 frames stamped 1200 skips 100 frames and writes 156.
void CaptureWorker::_feed(Capture& capture, FrameCount stamp, const float* frames, qint64 count)
{
    const FrameCount next = capture.from + capture.written;
    const FrameCount end = std::min(stamp + count, capture.until);
    if (end <= next)
        return;
    // Input that never came (dropped blocks, a device restarted) is silence, so that every
    // frame after the hole keeps its place.
    if (stamp > next)
        _feedSilence(capture, next, std::min(stamp, capture.until) - next);
    // Worked out anew because the silence above has advanced the written count, perhaps up to the
    // end of the span.
    const FrameCount from = std::max(stamp, capture.from + capture.written);
    if (capture.failed || from >= end)
        return;
    const int channels = _ring.channels();
    if (const Result<void> written = capture.request.sink->write(frames + (from - stamp) * channels, end - from); !written) {
        capture.failed = true;
        capture.error = written.error();
        return;
    }
    capture.written += end - from;
}

void CaptureWorker::_feedSilence(Capture& capture, FrameCount stamp, qint64 count)
{
    Q_UNUSED(stamp);
    while (count > 0 && !capture.failed) {
        const qint64 piece = std::min(count, kSilenceFrames);
        if (const Result<void> written = capture.request.sink->write(_silence.data(), piece); !written) {
            capture.failed = true;
            capture.error = written.error();
            return;
        }
        capture.written += piece;
        capture.silent += piece;
        count -= piece;
    }
}

void CaptureWorker::_collect()
{
    for (auto it = _captures.begin(); it != _captures.end();) {
        Capture& capture = **it;
        // An unresolved capture has a span of 0 to 0 and would otherwise count as full.
        const bool full = capture.resolved && capture.from + capture.written >= capture.until;
        // The order decides the report: a failed write outranks a general end, which outranks a
        // full span.
        if (capture.failed)
            _finish(capture, CaptureReport::End::WriteFailed, capture.error);
        else if (capture.endNow)
            _finish(capture, *capture.endNow, capture.endReason);
        else if (full)
            _finish(capture, capture.endAt ? CaptureReport::End::Stopped : CaptureReport::End::Completed, QString());
        else {
            ++it;
            continue;
        }
        it = _captures.erase(it);
    }
}

void CaptureWorker::_finish(Capture& capture, CaptureReport::End end, const QString& reason)
{
    CaptureReport report;
    report.end = end;
    report.frames = capture.written;
    report.silentFrames = capture.silent;
    report.reason = reason;
    report.startFrame = capture.start;
    // The sink is finished even after a failed write, but the first error is the one reported.
    if (const Result<void> finished = capture.request.sink->finish(); !finished && end != CaptureReport::End::WriteFailed) {
        report.end = CaptureReport::End::WriteFailed;
        report.reason = finished.error();
    }
    _active.fetch_sub(1, std::memory_order_release);
    if (_onFinished)
        _onFinished(capture.id, report);
}

} // namespace quorvel::audio
