#pragma once
// An output the engine renders into: real hardware, a null device that keeps real time where
// there is no hardware, or a manual device that a test or an offline render drives by hand.
#include "audio/audio_types.h"
#include "models/result.h"

#include <QString>

#include <functional>

namespace quorvel::audio {

class AudioDevice {
public:
    // Fills `frames` interleaved stereo frames. Called on the device's own thread (or, for a
    // device that renders on demand, inside its caller's render call).
    using RenderFunction = std::function<void(float* out, int frames)>;

    enum class Kind { Hardware, Null, Manual };

    virtual ~AudioDevice() = default;

    virtual Kind kind() const = 0;
    virtual QString name() const = 0;

    // Opens the output and starts calling `render`; an error names why there is no output.
    virtual Result<void> start(const EngineSettings& settings, RenderFunction render) = 0;
    // Stops calling `render`; returns once no call is running.
    virtual void stop() = 0;

    // Whether the output could be started again at `rate` instead of the rate it runs at. The
    // engine asks before it follows the rate of the recordings it plays.
    virtual bool supportsSampleRate(int /*rate*/) const { return false; }

    // How long a rendered frame takes to reach the ear, in seconds: the buffers between the
    // render call and the speaker. Zero for a device that renders on demand.
    virtual double outputLatency() const { return 0.0; }
};

} // namespace quorvel::audio
