#pragma once
// Recording the input: what a capture is asked to take, where its frames go, and what became of
// it. A capture's frame 0 lines up with one output frame (a voice's first frame, or a frame
// given outright); the input that belongs to it arrives `latencyFrames` later, the round trip
// through the speaker or cable and back, so frame k of the capture is the input stamped with
// output frame start + latency + k.
#include "audio/audio_types.h"
#include "models/result.h"

#include <QString>

#include <memory>

namespace quorvel::audio {

// Receives a capture's frames on the capture worker's thread, never on the audio thread, so it
// may block, allocate and write files.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // Interleaved frames of the input's channels.
    virtual Result<void> write(const float* frames, qint64 count) = 0;
    // The capture ended; no more writes follow.
    virtual Result<void> finish() = 0;
};

struct CaptureRequest {
    // Frame 0 is the first frame of this voice, once the audio thread has started it...
    VoiceHandle alignedTo;
    // ...or, without a voice, this engine frame.
    FrameCount startFrame = 0;
    FrameCount latencyFrames = 0;
    // The capture ends by itself after this many frames.
    qint64 maxFrames = 0;
    std::unique_ptr<CaptureSink> sink;
};

struct CaptureReport {
    enum class End { Completed, Stopped, InputLost, WriteFailed };
    End end = End::Completed;
    // The frames the sink received, silence for lost input included.
    qint64 frames = 0;
    // Frames for which no input arrived (the device dropped blocks or restarted); they were
    // written as silence so that what follows stays aligned.
    qint64 silentFrames = 0;
    // Why a capture ended early (the lost device, the failed write).
    QString reason;
    // The output frame that frame 0 of the capture lines up with.
    FrameCount startFrame = 0;
};

} // namespace quorvel::audio
