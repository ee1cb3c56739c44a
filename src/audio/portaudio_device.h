#pragma once
// The hardware output and input through PortAudio: the chosen output device (or the default
// one), stereo float at the engine's rate and buffer size, and, where one can be opened, the
// chosen input device (or the default one) in the same duplex stream, so that each block of
// input comes with the block of output it was captured against. start() fails when the chosen
// output is not there or the machine has none; an input that cannot be opened leaves the output
// running and inputProblem() says why. A stream that stops by itself (the device was unplugged)
// is reported as a problem.
//
// PortAudio is set up once per device and quietly: the sound libraries below it (ALSA and JACK)
// report every card and server they look for and do not find on standard error, which on a
// machine without a sound card is dozens of lines at every start; those reports are counted
// instead, and the count is mentioned in the error.
#include "audio/audio_device.h"

#include <QList>

#include <atomic>

#include <portaudio.h>

namespace quorvel::audio {

// One device as PortAudio reports it. Its name, "device (host API)", is what a choice names.
struct AudioDeviceInfo {
    QString name;
    int inputChannels = 0;
    int outputChannels = 0;
    bool isDefaultInput = false;
    bool isDefaultOutput = false;
    // The low latencies the host suggests, in seconds; what a running stream reports may differ.
    double lowInputLatency = 0.0;
    double lowOutputLatency = 0.0;
    double defaultSampleRate = 0.0;
};

class PortAudioDevice final : public AudioDevice {
public:
    ~PortAudioDevice() override;

    // The devices of the machine. PortAudio reads the list when it is first set up in the
    // process, so a device plugged in while an engine runs appears after the program restarts.
    static Result<QList<AudioDeviceInfo>> listDevices();

    Kind kind() const override { return Kind::Hardware; }
    QString name() const override { return _name; }
    void choose(const DeviceChoice& choice) override { _choice = choice; }
    Result<void> start(const EngineSettings& settings, RenderFunction render) override;
    void stop() override;
    bool supportsSampleRate(int rate) const override;
    double outputLatency() const override { return _latency; }
    double inputLatency() const override { return _inputLatency; }
    int inputChannels() const override { return _inputChannels; }
    QString inputName() const override { return _inputName; }
    QString inputProblem() const override { return _inputProblem; }

private:
    static int _callback(const void* input, void* output, unsigned long frames,
                         const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags flags, void* user);
    static void _finished(void* user);
    Result<void> _initialize();
    PaStreamParameters _outputParameters() const;
    PaDeviceIndex _findInput();
    Result<void> _open(const EngineSettings& settings, const PaStreamParameters* input);

    DeviceChoice _choice;
    RenderFunction _render;
    PaStream* _stream = nullptr;
    bool _initialized = false;
    PaDeviceIndex _device = paNoDevice;
    double _latency = 0.0;
    double _inputLatency = 0.0;
    int _inputChannels = 0;
    QString _inputName;
    QString _inputProblem;
    std::atomic<bool> _stopping { false };
    QString _name = QStringLiteral("portaudio");
};

} // namespace quorvel::audio
