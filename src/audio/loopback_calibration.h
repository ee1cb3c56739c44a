#pragma once
// The loopback calibration on a running engine: the chirp is played three times, a capture
// records what comes back through the cable or the room, and the round trip is found in each
// repeat (see latency_probe.h). The engine must have an input. On a device that renders on
// demand the caller renders while it waits; on hardware it takes about five seconds.
#include "audio/audio_engine.h"
#include "audio/latency_probe.h"

#include <QCoroTask>

namespace quorvel::audio {

struct LoopbackResult {
    latency::Measurement measurement;
    // What was measured: the round trip holds for this output, input, rate and buffer size.
    QString output;
    QString input;
    int sampleRate = 0;
    int bufferFrames = 0;
    // What the devices report for the same path, for comparison.
    FrameCount reportedFrames = 0;
};

// An error when the engine has no input or the capture could not run; a result whose
// measurement says why when the chirp could not be found.
QCoro::Task<Result<LoopbackResult>> runLoopbackCalibration(AudioEngine& engine);

} // namespace quorvel::audio
