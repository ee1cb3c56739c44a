#pragma once
// The output used where no sound card exists (CI, servers): it renders one buffer per buffer
// period on its own thread, paced by the monotonic clock, and throws the sound away, so that
// positions and timers behave as they would with hardware.
#include "audio/audio_device.h"

#include <atomic>
#include <thread>
#include <vector>

namespace quorvel::audio {

class NullDevice final : public AudioDevice {
public:
    ~NullDevice() override;

    Kind kind() const override { return Kind::Null; }
    QString name() const override { return QStringLiteral("null"); }
    Result<void> start(const EngineSettings& settings, RenderFunction render) override;
    void stop() override;

private:
    void _run(EngineSettings settings);

    RenderFunction _render;
    std::vector<float> _buffer;
    std::atomic<bool> _running { false };
    std::thread _thread;
};

} // namespace quorvel::audio
