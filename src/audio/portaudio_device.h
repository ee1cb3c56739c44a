#pragma once
// The hardware output: PortAudio's default output device, stereo float at the engine's rate
// and buffer size. start() fails when the machine has no output device.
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

private:
    static int _callback(const void* input, void* output, unsigned long frames,
                         const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags, void* user);

    RenderFunction _render;
    PaStream* _stream = nullptr;
    bool _initialized = false;
    QString _name = QStringLiteral("portaudio");
};

} // namespace quorvel::audio
