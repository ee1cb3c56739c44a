#pragma once
// A device that renders only when told to: tests and offline renders call render(frames) and
// get the mixed frames back. It renders in blocks of the engine's buffer size, and the engine
// decodes streams inline before each block, so the same calls and the same render sizes always
// give the same samples.
#include "audio/audio_device.h"

#include <span>
#include <vector>

namespace quorvel::audio {

class ManualDevice final : public AudioDevice {
public:
    // The device runs at the rate it is started at and, when asked, at any of `otherRates`.
    explicit ManualDevice(std::vector<int> otherRates = {}) : _otherRates(std::move(otherRates)) { }

    Kind kind() const override { return Kind::Manual; }
    QString name() const override { return QStringLiteral("manual"); }
    Result<void> start(const EngineSettings& settings, RenderFunction render) override;
    void stop() override;
    bool supportsSampleRate(int rate) const override;

    // Renders `frames` frames and returns them, interleaved stereo. The span stays valid until
    // the next call. Gives silence until the engine has started the device.
    std::span<const float> render(int frames);
    // Renders into a buffer of the caller (2 floats per frame); never allocates.
    void render(std::span<float> out);

    bool isStarted() const { return bool(_render); }

private:
    std::vector<int> _otherRates;
    int _startRate = 0;
    RenderFunction _render;
    int _blockFrames = 256;
    std::vector<float> _buffer;
};

} // namespace quorvel::audio
