#include "audio/portaudio_device.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>

#if QUORVEL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif
#if QUORVEL_HAVE_JACK
#include <jack/jack.h>
#endif

namespace quorvel::audio {

namespace {

// Reports of the sound libraries while PortAudio looks for outputs.
std::atomic<int> reports { 0 };

#if QUORVEL_HAVE_ALSA
void countAlsaReport(const char*, int, const char*, int, const char*, ...)
{
    reports.fetch_add(1, std::memory_order_relaxed);
}
#endif

#if QUORVEL_HAVE_JACK
void countJackReport(const char*)
{
    reports.fetch_add(1, std::memory_order_relaxed);
}
#endif

// While PortAudio is set up, ALSA's and JACK's reports (no card, no JACK server) go to a counter
// instead of standard error. Their handlers belong to the whole process; nothing else in it
// talks to either library.
void quietSoundLibraries()
{
    reports.store(0, std::memory_order_relaxed);
#if QUORVEL_HAVE_ALSA
    snd_lib_error_set_handler(countAlsaReport);
#endif
#if QUORVEL_HAVE_JACK
    // JACK has no default to go back to; PortAudio installs its own handler once it uses JACK.
    jack_set_error_function(countJackReport);
    jack_set_info_function(countJackReport);
#endif
}

void restoreSoundLibraries()
{
#if QUORVEL_HAVE_ALSA
    snd_lib_error_set_handler(nullptr);
#endif
}

// "; the sound libraries reported 65 problems while looking for one", or nothing.
QString reportsNote()
{
    if (const int count = reports.load(std::memory_order_relaxed); count > 0)
        return QStringLiteral("; the sound libraries reported %1 problems while looking for one").arg(count);
    return QString();
}

QString paText(PaError error)
{
    return QString::fromUtf8(Pa_GetErrorText(error));
}

} // namespace

PortAudioDevice::~PortAudioDevice()
{
    stop();
    if (_initialized) {
        Pa_Terminate();
        restoreSoundLibraries();
    }
}

int PortAudioDevice::_callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                               PaStreamCallbackFlags, void* user)
{
    auto* self = static_cast<PortAudioDevice*>(user);
    self->_render(static_cast<float*>(output), int(frames));
    return paContinue;
}

Result<void> PortAudioDevice::_initialize()
{
    if (_initialized)
        return {};
    quietSoundLibraries();
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        restoreSoundLibraries();
        return fail(QStringLiteral("portaudio: %1").arg(paText(error)) + reportsNote());
    }
    _initialized = true;
    _device = Pa_GetDefaultOutputDevice();
    if (_device == paNoDevice)
        return fail(QStringLiteral("no output device") + reportsNote());
    const PaDeviceInfo* info = Pa_GetDeviceInfo(_device);
    const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (info)
        _name = QStringLiteral("portaudio: %1%2")
                    .arg(QString::fromUtf8(info->name), host ? QStringLiteral(" (%1)").arg(QString::fromUtf8(host->name)) : QString());
    return {};
}

PaStreamParameters PortAudioDevice::_parameters() const
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(_device);
    PaStreamParameters parameters {};
    parameters.device = _device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info ? info->defaultLowOutputLatency : 0.0;
    return parameters;
}

Result<void> PortAudioDevice::start(const EngineSettings& settings, RenderFunction render)
{
    stop();
    if (auto ready = _initialize(); !ready)
        return ready;
    if (_device == paNoDevice)
        return fail(QStringLiteral("no output device") + reportsNote());
    _render = std::move(render);
    const PaStreamParameters parameters = _parameters();
    PaError error = Pa_OpenStream(&_stream, nullptr, &parameters, settings.sampleRate, unsigned(settings.bufferFrames),
                                  paNoFlag, &PortAudioDevice::_callback, this);
    if (error == paNoError)
        error = Pa_StartStream(_stream);
    if (error != paNoError) {
        stop();
        return fail(QStringLiteral("portaudio: %1").arg(paText(error)) + reportsNote());
    }
    // What the host reports once the stream runs; the suggested value is only a wish.
    const PaStreamInfo* info = Pa_GetStreamInfo(_stream);
    _latency = info ? std::max(0.0, info->outputLatency) : parameters.suggestedLatency;
    return {};
}

void PortAudioDevice::stop()
{
    if (_stream) {
        Pa_StopStream(_stream);
        Pa_CloseStream(_stream);
        _stream = nullptr;
        _latency = 0.0;
    }
}

bool PortAudioDevice::supportsSampleRate(int rate) const
{
    if (!_initialized || _device == paNoDevice)
        return false;
    const PaStreamParameters parameters = _parameters();
    return Pa_IsFormatSupported(nullptr, &parameters, rate) == paFormatIsSupported;
}

} // namespace quorvel::audio
