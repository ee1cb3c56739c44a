#pragma once
// The hardware output: PortAudio's default output device, stereo float at the engine's rate
// and buffer size. start() fails when the machine has no output device. PortAudio is set up once
// per device and quietly: the sound libraries below it (ALSA and JACK) report every card and
// server they look for and do not find on standard error, which on a machine without a sound
// card is dozens of lines at every start; those reports are counted instead, and the count is
// mentioned in the error.
#include "audio/audio_device.h"

#include <portaudio.h>

namespace quorvel::audio {

class PortAudioDevice final : public AudioDevice {
public:
    ~PortAudioDevice() override;

    Kind kind() const override { return Kind::Hardware; }
    QString name() const override { return _name; }
    Result<void> start(const EngineSettings& settings, RenderFunction render) override;
    void stop() override;
    bool supportsSampleRate(int rate) const override;
    double outputLatency() const override { return _latency; }

private:
    static int _callback(const void* input, void* output, unsigned long frames,
                         const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags, void* user);
    Result<void> _initialize();
    PaStreamParameters _parameters() const;

    RenderFunction _render;
    PaStream* _stream = nullptr;
    bool _initialized = false;
    PaDeviceIndex _device = paNoDevice;
    double _latency = 0.0;
    QString _name = QStringLiteral("portaudio");
};

} // namespace quorvel::audio
