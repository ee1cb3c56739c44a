/*
 * Plays the engine's stereo float sound through PortAudio and, when input is enabled, captures in
 * the same duplex stream. start() sets the library up, resolves the output, tries the duplex
 * stream and falls back to output alone, keeping the reason in _inputProblem. Once a stream runs,
 * PortAudio calls _callback() for each block and _finished() at its end; _stopping tells a
 * requested end from a failure. The library stays initialized across restarts until the
 * destructor, while listDevices() makes its own paired setup and teardown.
 */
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
    // A plain count needs no ordering with other memory, so relaxed is enough; the text of the
    // report is dropped.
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
    // Starting from zero keeps reports of an earlier setup out of the note appended to the next
    // error.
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
    // A null handler makes ALSA go back to its own default one.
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

QString deviceName(PaDeviceIndex index)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    // PortAudio gives null for an index out of range, paNoDevice included; the name is then empty.
    if (!info)
        return QString();
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
    return host ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(info->name), QString::fromUtf8(host->name))
                : QString::fromUtf8(info->name);
}

// The device of that name with channels in the direction asked for; a bare device name matches
// too, so that a choice survives a change of host API.
PaDeviceIndex findDevice(const QString& name, bool input)
{
    const int count = Pa_GetDeviceCount();
    // The full name is tried over all devices before the bare one, so an exact match at index 5
    // wins over a device at index 2 that shares only the bare name. Among equal names the lowest
    // index wins.
    for (int pass = 0; pass < 2; ++pass) {
        for (PaDeviceIndex index = 0; index < count; ++index) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
            if (!info || (input ? info->maxInputChannels : info->maxOutputChannels) <= 0)
                continue;
            if ((pass == 0 && deviceName(index) == name) || (pass == 1 && QString::fromUtf8(info->name) == name))
                return index;
        }
    }
    return paNoDevice;
}

} // namespace

Result<QList<AudioDeviceInfo>> PortAudioDevice::listDevices()
{
    quietSoundLibraries();
    // PortAudio counts its initializations, so this one and its Pa_Terminate() leave a device that
    // is already running untouched. A failed call must not be paired with a terminate.
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        restoreSoundLibraries();
        return fail(QStringLiteral("portaudio: %1").arg(paText(error)) + reportsNote());
    }
    QList<AudioDeviceInfo> devices;
    const PaDeviceIndex defaultInput = Pa_GetDefaultInputDevice();
    const PaDeviceIndex defaultOutput = Pa_GetDefaultOutputDevice();
    for (PaDeviceIndex index = 0; index < Pa_GetDeviceCount(); ++index) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
        if (!info)
            continue;
        // The values are given by position and must follow the field order of AudioDeviceInfo.
        devices.append(AudioDeviceInfo { deviceName(index), info->maxInputChannels, info->maxOutputChannels,
                                         index == defaultInput, index == defaultOutput, info->defaultLowInputLatency,
                                         info->defaultLowOutputLatency, info->defaultSampleRate });
    }
    Pa_Terminate();
    return devices;
}

PortAudioDevice::~PortAudioDevice()
{
    // The stream has to be closed before Pa_Terminate(), and that call is due only if
    // _initialize() succeeded.
    stop();
    if (_initialized) {
        Pa_Terminate();
        restoreSoundLibraries();
    }
}

int PortAudioDevice::_callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                               PaStreamCallbackFlags, void* user)
{
    auto* self = static_cast<PortAudioDevice*>(user);
    // Runs on PortAudio's audio thread, so whatever is called here has to finish within the
    // block's time. Output is rendered before the input is handed on; input is null when the
    // stream was opened for output alone.
    self->_render(static_cast<float*>(output), int(frames));
    if (input && self->_capture)
        self->_capture(static_cast<const float*>(input), int(frames));
    return paContinue;
}

void PortAudioDevice::_finished(void* user)
{
    auto* self = static_cast<PortAudioDevice*>(user);
    // A stream stops by itself only when its device failed: a removed card, a server that quit.
    if (!self->_stopping.load(std::memory_order_acquire))
        self->reportProblem(DeviceProblem { true, self->_inputChannels > 0, QStringLiteral("the device stopped") });
}

Result<void> PortAudioDevice::_initialize()
{
    // Repeated starts reuse the first setup, which keeps one Pa_Initialize() against the one
    // Pa_Terminate() in the destructor.
    if (_initialized)
        return {};
    quietSoundLibraries();
    const PaError error = Pa_Initialize();
    if (error != paNoError) {
        restoreSoundLibraries();
        return fail(QStringLiteral("portaudio: %1").arg(paText(error)) + reportsNote());
    }
    _initialized = true;
    return {};
}

PaStreamParameters PortAudioDevice::_outputParameters() const
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(_device);
    // Zeroing also leaves the host-specific stream info null, which PortAudio reads as none given.
    PaStreamParameters parameters {};
    parameters.device = _device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info ? info->defaultLowOutputLatency : 0.0;
    return parameters;
}

PaDeviceIndex PortAudioDevice::_findInput()
{
    if (!_choice.input.isEmpty()) {
        if (const PaDeviceIndex chosen = findDevice(_choice.input, true); chosen != paNoDevice)
            return chosen;
        // The message stays even if the default input then opens, so the caller can tell that
        // another device took the place of the chosen one.
        _inputProblem = QStringLiteral("the audio input \u201c%1\u201d is not connected").arg(_choice.input);
    }
    return Pa_GetDefaultInputDevice();
}

Result<void> PortAudioDevice::_open(const EngineSettings& settings, const PaStreamParameters* input)
{
    const PaStreamParameters output = _outputParameters();
    // Each step runs only if the one before it succeeded, so error holds the first failure. The
    // finished callback has to be set before the stream starts, as PortAudio accepts it only on a
    // stopped stream.
    PaError error = Pa_OpenStream(&_stream, input, &output, settings.sampleRate, unsigned(settings.bufferFrames),
                                  paNoFlag, &PortAudioDevice::_callback, this);
    if (error == paNoError)
        error = Pa_SetStreamFinishedCallback(_stream, &PortAudioDevice::_finished);
    if (error == paNoError)
        error = Pa_StartStream(_stream);
    if (error != paNoError) {
        // Closes a stream that opened but did not start and resets _stream, so that start() can
        // open again without the input.
        stop();
        return fail(QStringLiteral("portaudio: %1").arg(paText(error)) + reportsNote());
    }
    return {};
}

Result<void> PortAudioDevice::start(const EngineSettings& settings, RenderFunction render)
{
    // The old stream must end before anything below changes, since its callback uses _render from
    // another thread.
    stop();
    if (auto ready = _initialize(); !ready)
        return ready;
    _device = _choice.output.isEmpty() ? Pa_GetDefaultOutputDevice() : findDevice(_choice.output, false);
    // Fails before _render is replaced and without trying another device: a chosen output that is
    // absent does not fall back to the default.
    if (_device == paNoDevice)
        return fail((_choice.output.isEmpty() ? QStringLiteral("no output device") : QStringLiteral("not connected")) + reportsNote());
    _name = deviceName(_device);
    _render = std::move(render);
    _inputChannels = 0;
    _inputName.clear();
    _inputProblem.clear();
    _inputLatency = 0.0;

    bool opened = false;
    if (_choice.inputEnabled) {
        const PaDeviceIndex inputDevice = _findInput();
        const PaDeviceInfo* info = inputDevice != paNoDevice ? Pa_GetDeviceInfo(inputDevice) : nullptr;
        if (info && info->maxInputChannels > 0) {
            PaStreamParameters input {};
            input.device = inputDevice;
            // At most two channels are captured: a mono microphone gives 1, an eight-channel
            // interface gives 2.
            input.channelCount = std::min(info->maxInputChannels, 2);
            input.sampleFormat = paFloat32;
            input.suggestedLatency = info->defaultLowInputLatency;
            const Result<void> duplex = _open(settings, &input);
            if (duplex) {
                opened = true;
                // Set only once the duplex stream runs, so a nonzero count means that input is
                // really being captured.
                _inputChannels = input.channelCount;
                _inputName = deviceName(inputDevice);
            } else {
                _inputProblem = QStringLiteral("the input \u201c%1\u201d cannot run with this output: %2")
                                    .arg(deviceName(inputDevice), duplex.error());
            }
        } else if (_inputProblem.isEmpty()) {
            // Reached with no usable default input; the more precise message from _findInput() is
            // kept if there is one.
            _inputProblem = QStringLiteral("there is no audio input");
        }
    }
    if (!opened) {
        if (const Result<void> plain = _open(settings, nullptr); !plain)
            return plain;
    }
    // What the host reports once the stream runs; the suggested values are only wishes.
    const PaStreamInfo* info = Pa_GetStreamInfo(_stream);
    // Negative reports are raised to zero; without stream info the suggested latency stands in.
    _latency = info ? std::max(0.0, info->outputLatency) : _outputParameters().suggestedLatency;
    _inputLatency = info && _inputChannels > 0 ? std::max(0.0, info->inputLatency) : 0.0;
    return {};
}

void PortAudioDevice::stop()
{
    if (_stream) {
        // Must come before Pa_StopStream(), which leads to _finished(); otherwise a requested stop
        // would be reported as a failed device.
        _stopping.store(true, std::memory_order_release);
        Pa_StopStream(_stream);
        Pa_CloseStream(_stream);
        _stream = nullptr;
        _latency = 0.0;
        // Cleared only after the stream is closed, so that a failure of the next stream is
        // reported again.
        _stopping.store(false, std::memory_order_release);
    }
}

bool PortAudioDevice::supportsSampleRate(int rate) const
{
    // PortAudio may be queried only after setup, so before the first successful _initialize() each
    // rate counts as unsupported.
    if (!_initialized || _device == paNoDevice)
        return false;
    const PaStreamParameters parameters = _outputParameters();
    // Asks about the output alone, in the same format that _open() uses; the input's limits are
    // not considered.
    return Pa_IsFormatSupported(nullptr, &parameters, rate) == paFormatIsSupported;
}

} // namespace quorvel::audio
