#include "audio/portaudio_device.h"

#include <portaudio.h>

namespace quorvel::audio {

PortAudioDevice::~PortAudioDevice()
{
    stop();
}

int PortAudioDevice::_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                               PaStreamCallbackFlags, void* user)
{
    auto* self = static_cast<PortAudioDevice*>(user);
    self->_render(static_cast<float*>(output), int(frames));
    return paContinue;
}

Result<void> PortAudioDevice::start(const EngineSettings& settings, RenderFunction render)
{
    stop();
    PaError error = Pa_Initialize();
    if (error != paNoError)
        return fail(QStringLiteral("portaudio: %1").arg(QString::fromUtf8(Pa_GetErrorText(error))));
    _initialized = true;
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) {
        stop();
        return fail(QStringLiteral("no output device"));
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    PaStreamParameters parameters {};
    parameters.device = device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info ? info->defaultLowOutputLatency : 0.0;
    _render = std::move(render);
    error = Pa_OpenStream(&_stream, nullptr, &parameters, settings.sampleRate, unsigned(settings.bufferFrames),
                          paNoFlag, &PortAudioDevice::_callback, this);
    if (error == paNoError)
        error = Pa_StartStream(_stream);
    if (error != paNoError) {
        const QString text = QString::fromUtf8(Pa_GetErrorText(error));
        stop();
        return fail(QStringLiteral("portaudio: %1").arg(text));
    }
    if (info)
        _name = QStringLiteral("portaudio: %1").arg(QString::fromUtf8(info->name));
    return {};
}

void PortAudioDevice::stop()
{
    if (_stream) {
        Pa_StopStream(_stream);
        Pa_CloseStream(_stream);
        _stream = nullptr;
    }
    if (_initialized) {
        Pa_Terminate();
        _initialized = false;
    }
}

} // namespace quorvel::audio
