#pragma once
// A device that renders only when told to: tests and offline renders call render(frames) and
// get the mixed frames back. It renders in blocks of the engine's buffer size, and the engine
// decodes streams inline before each block, so the same calls and the same render sizes always
// give the same samples.
//
// It can also simulate an input: the output comes back, as through a cable or a room, a given
// number of frames later, changed in level and with noise added, so that the recorder and the
// latency calibration are tested without hardware. The simulated input is mono (the mean of the
// two output channels) and is handed to the engine after each block, as a duplex device does.
#include "audio/audio_device.h"

#include <optional>
#include <random>
#include <span>
#include <vector>

namespace quorvel::audio {

// The round trip of the simulated input.
struct SimulatedInput {
    qint64 delayFrames = 0;
    // The level change between what is played and what comes back.
    double levelDb = 0.0;
    // White noise added to the input, as its RMS level relative to full scale; none when absent.
    std::optional<double> noiseDbfs;
    // Seeds the noise, so that a run is repeatable.
    quint32 seed = 1;
};

class ManualDevice final : public AudioDevice {
public:
    // The device runs at the rate it is started at and, when asked, at any of `otherRates`.
    explicit ManualDevice(std::vector<int> otherRates = {}) : _otherRates(std::move(otherRates)) { }

    Kind kind() const override { return Kind::Manual; }
    QString name() const override { return QStringLiteral("manual"); }
    Result<void> start(const EngineSettings& settings, RenderFunction render) override;
    void stop() override;
    bool supportsSampleRate(int rate) const override;
    int inputChannels() const override { return _input ? 1 : 0; }
    QString inputName() const override { return _input ? QStringLiteral("simulated input") : QString(); }

    // Feeds the output back as the input from now on; before the device is started, or while
    // it runs (the delay line starts silent).
    void setSimulatedInput(const SimulatedInput& input);
    // The input goes away, as an unplugged interface does: the engine is told, and no more input
    // comes. The output keeps rendering.
    void loseInput(const QString& reason);

    // Renders `frames` frames and returns them, interleaved stereo. The span stays valid until
    // the next call. Gives silence until the engine has started the device.
    std::span<const float> render(int frames);
    // Renders into a buffer of the caller (2 floats per frame); never allocates.
    void render(std::span<float> out);

    bool isStarted() const { return bool(_render); }

private:
    void _feedBack(const float* out, int frames);

    std::vector<int> _otherRates;
    int _startRate = 0;
    RenderFunction _render;
    int _blockFrames = 256;
    std::vector<float> _buffer;

    std::optional<SimulatedInput> _input;
    float _gain = 1.0f;
    float _noise = 0.0f;
    std::mt19937 _random;
    std::normal_distribution<float> _gauss { 0.0f, 1.0f };
    std::vector<float> _delayLine; // mono output, a ring of delay + largest block frames
    qint64 _delayWritten = 0;
    std::vector<float> _captured;
};

} // namespace quorvel::audio
