#pragma once
// An output the engine renders into: real hardware, a null device that keeps real time where
// there is no hardware, or a manual device that a test or an offline render drives by hand. A
// device may also have an input (a microphone, a line in, or the manual device's simulated round
// trip), which it hands to the engine block by block, right after rendering the same block.
#include "audio/audio_types.h"
#include "models/result.h"

#include <QString>

#include <functional>

namespace quorvel::audio {

// The devices the user chose by name (empty: the system's default) and the buffer size.
struct DeviceChoice {
    QString output;
    QString input;
    int bufferFrames = 256;
    // Whether an input is opened at all; a program that never records leaves it off.
    bool inputEnabled = true;

    friend bool operator==(const DeviceChoice&, const DeviceChoice&) = default;
};

// What went wrong with a running device. Devices report it from any thread.
struct DeviceProblem {
    bool outputLost = false;
    bool inputLost = false;
    QString reason;
};

class AudioDevice {
public:
    // Fills `frames` interleaved stereo frames. Called on the device's own thread (or, for a
    // device that renders on demand, inside its caller's render call).
    using RenderFunction = std::function<void(float* out, int frames)>;
    // Takes `frames` interleaved frames of the input (inputChannels() per frame) that were
    // captured while the block just rendered was played: the same callback, right after render.
    using CaptureFunction = std::function<void(const float* in, int frames)>;
    using ProblemFunction = std::function<void(const DeviceProblem&)>;

    enum class Kind { Hardware, Null, Manual };

    virtual ~AudioDevice() = default;

    virtual Kind kind() const = 0;
    virtual QString name() const = 0;

    // Which devices to open at the next start (a device that offers no choice ignores it).
    virtual void choose(const DeviceChoice& /*choice*/) { }

    // Opens the output and starts calling `render`; an error names why there is no output.
    virtual Result<void> start(const EngineSettings& settings, RenderFunction render) = 0;
    // Stops calling `render`; returns once no call is running.
    virtual void stop() = 0;

    // Where the device has an input, `capture` is called after every render with its frames.
    // Set before start(); an empty function leaves the input alone.
    virtual void setCapture(CaptureFunction capture) { _capture = std::move(capture); }
    // Told when the device disappears or stops by itself.
    void setProblemHandler(ProblemFunction handler) { _problem = std::move(handler); }

    // The input's channels once started; 0 without an input.
    virtual int inputChannels() const { return 0; }
    // The input device's name; empty without an input.
    virtual QString inputName() const { return {}; }
    // Why there is no input, when one was asked for and could not be opened.
    virtual QString inputProblem() const { return {}; }

    // Whether the output could be started again at `rate` instead of the rate it runs at. The
    // engine asks before it follows the rate of the recordings it plays.
    virtual bool supportsSampleRate(int /*rate*/) const { return false; }

    // How long a rendered frame takes to reach the ear, in seconds: the buffers between the
    // render call and the speaker. Zero for a device that renders on demand.
    virtual double outputLatency() const { return 0.0; }
    // How long a sound takes from the input's socket to the capture call, as the device reports
    // it (often wrong by several times: a measured round trip is better).
    virtual double inputLatency() const { return 0.0; }

protected:
    void reportProblem(const DeviceProblem& problem) const
    {
        if (_problem)
            _problem(problem);
    }

    CaptureFunction _capture;
    ProblemFunction _problem;
};

} // namespace quorvel::audio
