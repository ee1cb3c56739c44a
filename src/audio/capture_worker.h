#pragma once
// The thread that reads the input ring and hands each capture the frames of its span, like the
// stream worker that decodes ahead of the voices: the audio thread only copies the input into
// the ring, and everything that may block (a capture's sink, its file) runs here. On a device
// that renders on demand there is no thread: the engine drains the ring inline after each block,
// so a test sees every frame of a block in the sinks when its render call returns.
//
// Frames stamped before a capture's span are skipped, a hole in the stamps becomes silence in
// every capture it crosses, and a capture whose voice the audio thread has not taken yet holds
// the ring until it has, so that none of its first frames is read past.
#include "audio/capture.h"
#include "audio/input_ring.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::audio {

class Mixer;

class CaptureWorker {
public:
    using FinishedFunction = std::function<void(quint64 id, CaptureReport report)>;

    // `onFinished` runs on the worker's thread (inline: the render caller's) once a capture's
    // sink was finished.
    CaptureWorker(InputRing& ring, const Mixer& mixer, bool threaded, FinishedFunction onFinished);
    ~CaptureWorker();
    CaptureWorker(const CaptureWorker&) = delete;
    CaptureWorker& operator=(const CaptureWorker&) = delete;

    // Whether the audio thread should copy the input at all: only while a capture runs.
    bool armed() const { return _active.load(std::memory_order_acquire) > 0; }

    quint64 start(CaptureRequest request);
    // Ends the capture at an output frame: its last frame lines up with the one before it.
    void end(quint64 id, FrameCount outputFrame);
    // Ends every capture after the input that is already in the ring: the input is gone.
    void endAll(CaptureReport::End why, const QString& reason);

    // Reads what the ring holds; the worker's thread calls it, or the engine inline.
    void drain();

private:
    struct Capture {
        quint64 id = 0;
        CaptureRequest request;
        bool resolved = false;
        FrameCount start = 0;    // output frame of frame 0
        FrameCount from = 0;     // input stamp of frame 0
        FrameCount until = 0;    // input stamp after the last frame
        std::optional<FrameCount> endAt; // output frame, asked before the start was known
        qint64 written = 0;
        qint64 silent = 0;
        bool failed = false;
        QString error;
        std::optional<CaptureReport::End> endNow;
        QString endReason;
    };

    struct EndRequest {
        quint64 id;
        FrameCount outputFrame;
    };

    void _run();
    bool _resolve(Capture& capture);
    void _feed(Capture& capture, FrameCount stamp, const float* frames, qint64 count);
    void _feedSilence(Capture& capture, FrameCount stamp, qint64 count);
    void _finish(Capture& capture, CaptureReport::End end, const QString& reason);
    // Finishes and removes the captures that are done.
    void _collect();

    InputRing& _ring;
    const Mixer& _mixer;
    FinishedFunction _onFinished;
    // The UI thread's requests, taken over by the next pass under the lock.
    std::mutex _mutex;
    std::condition_variable _wakeUp;
    std::vector<std::unique_ptr<Capture>> _incoming;
    std::vector<EndRequest> _endRequests;
    std::optional<CaptureReport::End> _endAll;
    QString _endAllReason;
    quint64 _nextId = 1;
    bool _quit = false;
    // The draining side's own.
    std::vector<std::unique_ptr<Capture>> _captures;
    std::vector<float> _silence;
    int _pendingPasses = 0;
    std::atomic<int> _active { 0 };
    std::thread _thread;
};

} // namespace quorvel::audio
