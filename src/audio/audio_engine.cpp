/*
 * Plays sources through a mixer that runs inside the output device's render callback. The engine's
 * thread owns the sources and voice slots and changes the mixer's voices by commands, which
 * _send() stages and _flush() publishes; the mixer hands finished slots back through a queue that
 * _collectEnded() empties. Compressed sources are decoded ahead by a worker, or inside the render
 * call on a manual device. Device starts go through _startDevice(), with _fallBack() finding
 * another output when hardware fails, and input blocks go by way of a ring to the capture worker.
 */
#include "audio/audio_engine.h"

#include "audio/asset_path.h"
#include "audio/audio_log.h"
#include "audio/capture_worker.h"
#include "audio/input_ring.h"
#include "audio/null_device.h"
#include "audio/portaudio_device.h"
#include "audio/source_loader.h"
#include "audio/stream_worker.h"
#include "platform/background_work.h"
#include "platform/http_client.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace quorvel::audio {

namespace {

// Both clocks of one measurement of the render thread's work.
struct Stopwatch {
    Stopwatch() { start(); }
    void start()
    {
        // This clock counts the calling thread's time alone, so a watch has to be started and read
        // on the same thread.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        clock_gettime(CLOCK_MONOTONIC, &wall);
    }
    static qint64 since(const timespec& from, clockid_t clock)
    {
        timespec now {};
        clock_gettime(clock, &now);
        // The nanosecond part may be negative and still add up: from 1 s 900000000 ns to 2 s
        // 100000000 ns gives 1000000000 - 800000000 = 200000000 ns.
        return qint64(now.tv_sec - from.tv_sec) * 1000000000 + (now.tv_nsec - from.tv_nsec);
    }
    qint64 cpuNs() const { return since(cpu, CLOCK_THREAD_CPUTIME_ID); }
    qint64 wallNs() const { return since(wall, CLOCK_MONOTONIC); }
    timespec cpu {};
    timespec wall {};
};

// Infinity and NaN become silence instead of a limit, since std::clamp would let a NaN through to
// the mixer. With limits of -2 and 2, a volume of 3.5 becomes 2 and infinity becomes 0.
float clampVolume(float volume, float low, float high)
{
    return std::isfinite(volume) ? std::clamp(volume, low, high) : 0.0f;
}

} // namespace

AudioEngine::AudioEngine(std::unique_ptr<AudioDevice> device, QObject* parent)
    : QObject(parent)
    , _device(std::move(device))
    , _mixer(std::make_unique<Mixer>())
    , _voices(Mixer::kSlots)
{
    // _start() takes slots from the front and _collectEnded() returns them at the back, so a slot
    // just freed waits behind the other free ones before it is used again.
    for (quint32 slot = 0; slot < quint32(Mixer::kSlots); ++slot)
        _freeSlots.push_back(slot);
}

AudioEngine::~AudioEngine()
{
    // The audio thread stops before anything it reads goes away; the captures under way are
    // finished with what they had.
    if (_device)
        _device->stop();
    // The capture worker was built on references to the input ring and the mixer, so it has to go
    // while both still exist.
    _captures.reset();
    _worker.reset();
}

Result<void> AudioEngine::init(EngineSettings settings)
{
    // A second call succeeds without looking at its settings; the engine keeps running with those
    // of the first.
    if (_initialized)
        return {};
    if (settings.sampleRate < 8000 || settings.sampleRate > 192000 || settings.bufferFrames < 16
        || settings.bufferFrames > 8192)
        return fail(QStringLiteral("unsupported engine settings: %1 Hz, %2 frames")
                        .arg(settings.sampleRate)
                        .arg(settings.bufferFrames));
    _settings = settings;
    // Kept apart from _settings.sampleRate, which may later follow the recordings;
    // _followSourceRate() needs the original to come back to.
    _askedRate = settings.sampleRate;
    QString why = QStringLiteral("the output given to the engine");
    if (!_device) {
        _device = std::make_unique<PortAudioDevice>();
        why = QStringLiteral("the default output device");
        // The buffer size is the user's where the program opens the hardware itself.
        if (_choice.bufferFrames >= 16 && _choice.bufferFrames <= 8192)
            _settings.bufferFrames = _choice.bufferFrames;
    }
    _inline = _device->kind() == AudioDevice::Kind::Manual;
    _mixer->prepare(_settings.sampleRate);
    auto started = _startDevice();
    // Hardware that does not open is no failure of init(): _fallBack() finds a replacement, the
    // notice tells the user, and the result is turned back into success. Only a device of another
    // kind passes its error on to the caller.
    if (!started && _device->kind() == AudioDevice::Kind::Hardware) {
        _setNotice(_fallBack(_choice.output, started.error()));
        why = _device->kind() == AudioDevice::Kind::Null
            ? QStringLiteral("there is no sound output (%1)").arg(started.error())
            : QStringLiteral("the chosen output is not available (%1)").arg(started.error());
        started = Result<void>();
    }
    if (!started)
        return fail(QStringLiteral("audio output: %1").arg(started.error()));
    // No stream can exist before this, because _start() refuses to play until _initialized is set
    // just below.
    if (!_inline)
        _worker = std::make_unique<StreamWorker>();
    _initialized = true;
    qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 at %2 Hz, %3 frames: %4")
                                     .arg(_device->name())
                                     .arg(_settings.sampleRate)
                                     .arg(_settings.bufferFrames)
                                     .arg(why);
    if (_device->inputChannels() > 0)
        qCInfo(lcAudio).noquote() << QStringLiteral("audio input: %1, %2 channels").arg(_device->inputName()).arg(_device->inputChannels());
    else if (!_device->inputProblem().isEmpty())
        qCInfo(lcAudio).noquote() << QStringLiteral("audio input: none (%1)").arg(_device->inputProblem());
    return {};
}

// Before init(), or while the output is not hardware, the choice is only stored. On running
// hardware it restarts the device, which ends the captures under way.
void AudioEngine::setDeviceChoice(const DeviceChoice& choice)
{
    _choice = choice;
    if (!_initialized || _device->kind() != AudioDevice::Kind::Hardware)
        return;
    // A size outside 16 to 8192 frames is passed over and the current one stays, whereas init()
    // refuses such a value in its own settings.
    if (choice.bufferFrames >= 16 && choice.bufferFrames <= 8192)
        _settings.bufferFrames = choice.bufferFrames;
    // The device stops before the mixer is prepared, because its render callback uses the same
    // mixer.
    _stopDevice();
    _mixer->prepare(_settings.sampleRate);
    if (const Result<void> started = _startDevice(); !started)
        _setNotice(_fallBack(choice.output, started.error()));
    qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 at %2 Hz, %3 frames: the devices chosen")
                                     .arg(_device->name())
                                     .arg(_settings.sampleRate)
                                     .arg(_settings.bufferFrames);
}

// Hands the device everything it may call before starting it, since the first callback can come
// before start() returns. The input is looked at only afterwards, because its channel count is
// known once the device has started.
Result<void> AudioEngine::_startDevice()
{
    _device->choose(_choice);
    _device->setProblemHandler([this](const DeviceProblem& problem) {
        // Devices report from their own threads; the engine answers on its own.
        QMetaObject::invokeMethod(this, [this, problem] { _handleProblem(problem); }, Qt::QueuedConnection);
    });
    _device->setCapture([this](const float* in, int frames) { _captureBlock(in, frames); });
    auto started = _device->start(_settings, _renderFunction());
    if (started) {
        _prepareInput();
        // Only hardware touches the notice here. When the start belongs to a fallback, the text
        // that _fallBack() returns is set by its caller afterwards and replaces this one; a null
        // device leaves the notice to that caller altogether.
        if (_device->kind() == AudioDevice::Kind::Hardware) {
            // A notice from the start itself (a chosen device that is not there) stands; a
            // device that came back clears an earlier one.
            _setNotice(_device->inputProblem().isEmpty() || !_choice.inputEnabled ? QString() : _device->inputProblem());
        }
    }
    return started;
}

void AudioEngine::_stopDevice()
{
    // Stopping first means no further block is written while the captures are being ended.
    _device->stop();
    // Nothing is captured while the device is down; what each capture had is kept.
    if (_captures)
        _captures->endAll(CaptureReport::End::InputLost, QStringLiteral("the sound device was started again"));
}

void AudioEngine::_prepareInput()
{
    const int channels = _device->inputChannels();
    if (channels <= 0) {
        if (_captures) {
            _captures->endAll(CaptureReport::End::InputLost, QStringLiteral("the input is gone"));
            _captures->drain();
        }
        return;
    }
    // The ring is built for one channel count, so a restart with the same count keeps the ring and
    // its worker; a different count replaces both.
    if (_inputRing && _inputRing->channels() == channels && _captures)
        return;
    // The device is stopped or renders on this thread: nothing reads the old ring now.
    _captures.reset();
    _inputRing = std::make_unique<InputRing>(channels);
    _captures = std::make_unique<CaptureWorker>(*_inputRing, *_mixer, !_inline, [this](quint64 id, CaptureReport report) {
        // Queued even when the report is made on this thread, so that startCapture() has returned
        // the id before the signal names it.
        QMetaObject::invokeMethod(this, [this, id, report] { emit captureFinished(id, report); }, Qt::QueuedConnection);
    });
}

void AudioEngine::_captureBlock(const float* in, int frames)
{
    CaptureWorker* captures = _captures.get();
    if (!captures || !in || !captures->armed())
        return;
    // The block came in while the block just rendered went out.
    _inputRing->write(_mixer->clock() - frames, in, frames);
    // On a manual device the block is taken out of the ring at once, on the thread that renders.
    if (_inline)
        captures->drain();
}

void AudioEngine::_handleProblem(const DeviceProblem& problem)
{
    if (!_device)
        return;
    const QString inputName = _device->inputName();
    if (_captures) {
        // Losing either side ends the captures, because a recording is timed against the output's
        // clock as well as fed by the input.
        _captures->endAll(CaptureReport::End::InputLost, problem.reason);
        if (_inline)
            _captures->drain();
    }
    if (problem.outputLost) {
        // Copied before the fallback, which may replace the device that the name comes from.
        const QString lost = _device->name();
        qCWarning(lcAudio).noquote() << QStringLiteral("audio output: %1 stopped (%2)").arg(lost, problem.reason);
        _device->stop();
        _setNotice(_fallBack(lost, problem.reason));
        // Never mind
        return;
    }
    if (problem.inputLost) {
        qCWarning(lcAudio).noquote() << QStringLiteral("audio input: %1 stopped (%2)").arg(inputName, problem.reason);
        _setNotice(QStringLiteral("The audio input \u201c%1\u201d is not available (%2): recording stopped.")
                       .arg(inputName.isEmpty() ? QStringLiteral("input") : inputName, problem.reason));
    }
}

// Tries the system's default hardware first, then a null device, and returns the notice for the
// user without setting it. With an empty lostName the default itself has failed, so the first step
// is skipped. For a chosen "Headset" that fails, the names are cleared, the default is started,
// and the notice names both devices.
QString AudioEngine::_fallBack(const QString& lostName, const QString& reason)
{
    if (_device->kind() == AudioDevice::Kind::Hardware && !lostName.isEmpty()) {
        const DeviceChoice chosen = _choice;
        _choice.output.clear();
        _choice.input.clear();
        const Result<void> started = _startDevice();
        // The user's names are put back whether or not the default opened, so that the next start
        // asks for the chosen devices again.
        _choice = chosen;
        if (started) {
            qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 instead").arg(_device->name());
            return QStringLiteral("The audio output \u201c%1\u201d is not available (%2): playing through \u201c%3\u201d.")
                .arg(lostName, reason, _device->name());
        }
    }
    if (_device->kind() != AudioDevice::Kind::Manual) {
        // The null device keeps real time, so voices still advance and end though nothing is
        // heard. Its start result is dropped, as there is nothing further to fall back to.
        _device = std::make_unique<NullDevice>();
        (void)_startDevice();
    }
    if (lostName.isEmpty())
        return QStringLiteral("There is no sound output (%1): nothing can be heard.").arg(reason);
    return QStringLiteral("The audio output \u201c%1\u201d is not available (%2) and there is no other: nothing can be heard.")
        .arg(lostName, reason);
}

void AudioEngine::_setNotice(const QString& notice)
{
    // Restarts often arrive at the same text, and listeners hear only of a change.
    if (notice == _notice)
        return;
    _notice = notice;
    emit deviceNoticeChanged(_notice);
}

AudioDevice::RenderFunction AudioEngine::_renderFunction()
{
    return [this](float* out, int frames) {
        if (_inline)
            _renderInline(out, frames);
        else
            _renderBlock(out, frames);
    };
}

// Picks the rate the output should run at: the one rate shared by the streaming sources if the
// device offers it, otherwise the rate asked for. With 48000 asked for and two recordings at
// 44100, it restarts at 44100; once a recording at 48000 joins them, the rates are mixed and it
// goes back to 48000.
void AudioEngine::_followSourceRate()
{
    // Only streaming sources count: sounds kept decoded are resampled once, whole, and follow.
    int shared = 0;
    bool mixed = false;
    for (const auto& [id, data] : _sources) {
        if (!data->compressed)
            continue;
        // Each source is compared with the one before it and the flag stays set, so 44100, 48000,
        // 44100 counts as mixed although the last value equals the first.
        mixed = mixed || (shared != 0 && data->length.sampleRate != shared);
        shared = data->length.sampleRate;
    }
    int rate = _askedRate;
    QString why = mixed ? QStringLiteral("the recordings loaded do not share one rate")
                        : QStringLiteral("the rate asked for");
    if (shared != 0 && !mixed && shared != _askedRate) {
        if (_device->supportsSampleRate(shared)) {
            rate = shared;
            why = QStringLiteral("every recording loaded is at %1 Hz").arg(shared);
        } else {
            why = QStringLiteral("the output does not offer the recordings' %1 Hz").arg(shared);
        }
    }
    // Restarting interrupts the output and ends captures, so it is done only for a real change.
    if (rate != _settings.sampleRate)
        _restartAt(rate, why);
}

// Moves the output to another rate and returns to the earlier settings if the device refuses. If
// even those no longer start, _fallBack() looks for another output.
void AudioEngine::_restartAt(int rate, const QString& why)
{
    const EngineSettings before = _settings;
    _stopDevice();
    _settings.sampleRate = rate;
    _mixer->prepare(rate);
    auto started = _startDevice();
    if (!started) {
        qCWarning(lcAudio).noquote() << QStringLiteral("audio output: cannot run at %1 Hz (%2); staying at %3 Hz")
                                            .arg(rate)
                                            .arg(started.error())
                                            .arg(before.sampleRate);
        _settings = before;
        _mixer->prepare(_settings.sampleRate);
        started = _startDevice();
        if (!started)
            _setNotice(_fallBack(_device->name(), started.error()));
        // The decoded sounds have not been touched yet and still fit the earlier rate, so there is
        // nothing to undo for them.
        return;
    }
    qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 now at %2 Hz: %3").arg(_device->name()).arg(rate).arg(why);
    // Sounds kept decoded were resampled for the old rate.
    for (auto& [id, data] : _sources) {
        // The map gets a new object while the old one lives on for whoever still holds it.
        // Streaming sources are left alone, as each new voice creates its stream for the current
        // rate.
        if (!data->compressed && data->pcmRate != rate)
            data = decodedAtRate(*data, rate);
    }
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadAsset(QString name)
{
    const auto path = resolveAsset(name);
    if (!path)
        co_return fail(path.error());
    // The task is held in a named local for the same reason as the one in loadFile().
    auto load = loadFile(*path);
    auto loaded = co_await load;
    co_return loaded;
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadFile(QString path)
{
    // Named locals rather than temporaries inside the co_await: g++ 12 destroys temporaries
    // of an awaited expression twice.
    const int rate = _settings.sampleRate;
    // Path and rate are captured by value, so the background thread does not touch the engine. The
    // output may change its rate meanwhile; _register() then resamples the result.
    auto work = [path, rate] { return loadSourceFromFile(path, rate); };
    QFuture<Result<std::shared_ptr<SourceData>>> future = runInBackground(std::move(work));
    // The decode may finish after the engine is gone (the program closed meanwhile).
    const QPointer<AudioEngine> alive(this);
    auto loaded = co_await future;
    if (!alive)
        co_return fail(QStringLiteral("the audio engine closed"));
    co_return _register(std::move(loaded));
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadMemory(QByteArray bytes)
{
    const int rate = _settings.sampleRate;
    // The lambda is mutable so that it can move the bytes on to the loader, which means it can be
    // run only once.
    auto work = [bytes = std::move(bytes), rate]() mutable { return loadSourceFromMemory(std::move(bytes), rate); };
    QFuture<Result<std::shared_ptr<SourceData>>> future = runInBackground(std::move(work));
    const QPointer<AudioEngine> alive(this);
    auto loaded = co_await future;
    if (!alive)
        co_return fail(QStringLiteral("the audio engine closed"));
    co_return _register(std::move(loaded));
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadUrl(HttpClient& http, QUrl url)
{
    HttpOptions options;
    options.kind = HttpKind::recording;
    auto request = http.get(url, std::move(options));
    const QPointer<AudioEngine> alive(this);
    const HttpResponse response = co_await request;
    // Checked before loadMemory() is called on this object, which may have been destroyed during
    // the download.
    if (!alive)
        co_return fail(QStringLiteral("the audio engine closed"));
    if (!response.ok()) {
        // A completed request failed by its HTTP status; one that did not complete has only the
        // transport's error to tell.
        const QString why = response.completed() ? QStringLiteral("status %1").arg(response.status) : response.error;
        co_return fail(QStringLiteral("%1: %2").arg(url.toDisplayString(), why));
    }
    auto load = loadMemory(response.body);
    // Nothing after this wait uses the engine, only locals and the parameter, so no second check
    // is needed; loadMemory() itself reports an engine that closed.
    auto loaded = co_await load;
    if (!loaded)
        co_return fail(QStringLiteral("%1: %2").arg(url.toDisplayString(), loaded.error()));
    co_return loaded;
}

// Reads and decodes on the calling thread, which is held up until the sound is ready.
Result<SourceHandle> AudioEngine::loadFileNow(const QString& path)
{
    return _register(loadSourceFromFile(path, _settings.sampleRate));
}

Result<SourceHandle> AudioEngine::loadPcm(std::vector<float> stereo, int rate)
{
    if (stereo.size() < 2 || rate <= 0)
        return fail(QStringLiteral("no audio frames given"));
    auto data = std::make_shared<SourceData>();
    // Two samples make a frame, so 96000 samples are 48000 frames; an odd last sample is not
    // counted. The given rate is recorded as it is, and _register() resamples to the output's rate
    // where they differ.
    data->length = { qint64(stereo.size() / 2), rate };
    data->channels = 2;
    data->pcm = std::move(stereo);
    data->pcmRate = rate;
    return _register(std::move(data));
}

// The common end of every load: it passes a failure on, brings decoded sound to the current output
// rate and gives out the handle.
Result<SourceHandle> AudioEngine::_register(Result<std::shared_ptr<SourceData>> loaded)
{
    if (!loaded)
        return fail(loaded.error());
    std::shared_ptr<SourceData> data = std::move(loaded.value());
    // A sound decoded while the output changed its rate is brought to the new one.
    if (!data->compressed && data->pcmRate != _settings.sampleRate)
        data = decodedAtRate(*data, _settings.sampleRate);
    // Ids count up and are not handed out again on dispose(), so an old handle finds nothing
    // instead of another sound.
    const SourceHandle handle { _nextSource++ };
    _sources.emplace(handle.id, std::move(data));
    return handle;
}

std::optional<SourceLength> AudioEngine::length(SourceHandle source) const
{
    const auto found = _sources.find(source.id);
    if (found == _sources.end())
        return std::nullopt;
    return found->second->length;
}

void AudioEngine::dispose(SourceHandle source)
{
    _collectEnded();
    // The copies made by _atRatio() go with their source, whichever ratio they were made for.
    std::erase_if(_sourcesAtRatio, [&](const auto& entry) { return entry.first.source == source.id; });
    if (_sources.erase(source.id) == 0)
        return;
    for (quint32 slot = 0; slot < quint32(_voices.size()); ++slot) {
        const VoiceSlot& voice = _voices[slot];
        // Removing the source does not pull it away from the audio thread: the voice holds its own
        // shared pointer until the mixer has given the slot back.
        if (voice.busy && voice.source == source.id)
            stop({ slot, voice.generation });
    }
}

void AudioEngine::disposeAll()
{
    _collectEnded();
    _sources.clear();
    _sourcesAtRatio.clear();
    for (quint32 slot = 0; slot < quint32(_voices.size()); ++slot) {
        if (_voices[slot].busy)
            stop({ slot, _voices[slot].generation });
    }
}

// Passes -1 as the frame to mean that none was set. playAt() raises negative frames to 0, so that
// a caller's frame cannot be mistaken for that mark.
VoiceHandle AudioEngine::play(SourceHandle source, float volume)
{
    return _start(source, -1, volume);
}

VoiceHandle AudioEngine::playAt(SourceHandle source, FrameCount frame, float volume)
{
    return _start(source, std::max<FrameCount>(frame, 0), volume);
}

VoiceHandle AudioEngine::playAt(SourceHandle source, FrameCount frame, float volume, VoiceStart start, PlaybackRatio ratio)
{
    return _start(source, std::max<FrameCount>(frame, 0), volume, start, ratio);
}

// Prepares a complete voice, then takes a slot and sends the mixer a Play command. Failures return
// an empty handle. The voice begins only when the audio thread takes the command, so until then
// the slot's expectedPosition stands in for its position.
VoiceHandle AudioEngine::_start(SourceHandle source, FrameCount frame, float volume, VoiceStart start,
                                PlaybackRatio playbackRatio)
{
    _collectEnded();
    const auto found = _sources.find(source.id);
    if (found == _sources.end())
        return {};
    if (!_initialized) {
        qCWarning(lcAudio) << "play before the engine was started";
        return {};
    }
    if (_freeSlots.empty()) {
        qCWarning(lcAudio) << "no free voice; play ignored";
        return {};
    }
    // With every slot free and no command waiting, no voice can be cut off, so this is the moment
    // to change the rate. It has to come before the stream or copy is made, since both are built
    // for the current rate. The iterator found above stays valid, because a restart replaces
    // values in the map but no entries.
    if (_freeSlots.size() == _voices.size() && _overflow.empty())
        _followSourceRate();
    // Reduced because the ratio becomes part of the key in _atRatio(): 2/4 and 1/2 should share
    // one resampled copy.
    const PlaybackRatio ratio = playbackRatio.reduced();
    const std::shared_ptr<const SourceData> data
        = found->second->compressed || ratio.isUnity() ? found->second : _atRatio(source.id, found->second, ratio);
    auto voice = std::make_unique<Voice>();
    voice->source = data;
    if (data->compressed) {
        auto stream = VoiceStream::create(data, _settings.sampleRate, ratio);
        if (!stream) {
            qCWarning(lcAudio).noquote() << "cannot start a voice:" << stream.error();
            return {};
        }
        voice->stream = std::move(stream.value());
        // The position is set before the first fill, so that the frames decoded ahead are those
        // the voice will begin with.
        if (start.position > 0)
            voice->stream->startAt(start.position);
        // The first blocks never wait for the worker.
        voice->stream->fill(VoiceStream::kPrimeFrames);
        if (_worker)
            _worker->add(voice->stream);
    } else {
        // A bare pointer into the samples; voice->source, set above, keeps them alive for as long
        // as the voice exists.
        voice->pcm = data->pcm.data();
        voice->pcmFrames = data->pcmFrames();
    }
    // The slot is taken only here, after the last step that can fail, so the early returns above
    // leave the free list complete.
    const quint32 index = _freeSlots.front();
    _freeSlots.pop_front();
    VoiceSlot& slot = _voices[index];
    // A new generation at each start makes handles to the slot's previous voice fail in _slot(). A
    // sum of 0 is replaced by 1.
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.busy = true;
    slot.voice = std::move(voice);
    slot.source = source.id;
    slot.volume = clampVolume(volume, -2.0f, 2.0f);
    slot.seekCount = 0;
    slot.expectedPosition = std::max<qint64>(start.position, 0);
    MixerCommand command;
    command.type = MixerCommand::Type::Play;
    command.slot = index;
    command.generation = slot.generation;
    // The mixer borrows the voice and the slot owns it. It must not be freed before the mixer
    // returns the index through ended(), which is why stop() leaves the slot busy.
    command.voice = slot.voice.get();
    command.frame = frame;
    command.position = slot.expectedPosition;
    command.fadeFrames = std::max(start.fadeInFrames, 0);
    command.volume = slot.volume;
    _send(command);
    return { index, slot.generation };
}

std::shared_ptr<const SourceData> AudioEngine::_atRatio(quint64 source, const std::shared_ptr<const SourceData>& data,
                                                       PlaybackRatio ratio)
{
    // A missing key creates an empty entry, which is filled through this reference. The copy is
    // then shared by later voices at the same ratio until the source is disposed of.
    std::shared_ptr<const SourceData>& kept = _sourcesAtRatio[RatioKey { source, ratio.numerator, ratio.denominator }];
    // Made again after the output changed its rate, from the original rather than the copy.
    if (!kept || kept->pcmRate != _settings.sampleRate)
        kept = decodedAtRate(*data, _settings.sampleRate, ratio);
    return kept;
}

// Resolves a handle, or gives null when it is invalid, out of range, or belongs to a voice that
// has ended or whose slot was used again. Ended voices are collected first, so that one the mixer
// has already finished is not taken for playing.
AudioEngine::VoiceSlot* AudioEngine::_slot(VoiceHandle voice)
{
    _collectEnded();
    if (!voice.isValid() || voice.slot >= quint32(_voices.size()))
        return nullptr;
    VoiceSlot& slot = _voices[voice.slot];
    return slot.busy && slot.generation == voice.generation ? &slot : nullptr;
}

// Only asks the mixer to stop. The slot stays busy, and isPlaying() true, until the mixer reports
// the voice ended and _collectEnded() sees it.
void AudioEngine::stop(VoiceHandle voice)
{
    if (!_slot(voice))
        return;
    MixerCommand command;
    command.type = MixerCommand::Type::Stop;
    command.slot = voice.slot;
    command.generation = voice.generation;
    _send(command);
}

void AudioEngine::stopAt(VoiceHandle voice, FrameCount frame, int fadeOutFrames)
{
    if (!_slot(voice))
        return;
    MixerCommand command;
    command.type = MixerCommand::Type::StopAt;
    command.slot = voice.slot;
    command.generation = voice.generation;
    command.frame = frame;
    // A fade of zero or fewer frames is raised to one.
    command.fadeFrames = std::max(fadeOutFrames, 1);
    _send(command);
}

bool AudioEngine::isPlaying(VoiceHandle voice)
{
    // Also true for a voice still waiting for its start frame, since the slot is busy from the
    // moment play is accepted.
    return _slot(voice) != nullptr;
}

void AudioEngine::setVolume(VoiceHandle voice, float volume)
{
    VoiceSlot* slot = _slot(voice);
    if (!slot)
        return;
    // The clamped value is kept in the slot, so volume() can answer at once without waiting for
    // the audio thread.
    slot->volume = clampVolume(volume, -2.0f, 2.0f);
    MixerCommand command;
    command.type = MixerCommand::Type::SetVolume;
    command.slot = voice.slot;
    command.generation = voice.generation;
    command.volume = slot->volume;
    _send(command);
}

std::optional<float> AudioEngine::volume(VoiceHandle voice)
{
    const VoiceSlot* slot = _slot(voice);
    return slot ? std::optional<float>(slot->volume) : std::nullopt;
}

// Tells whether the audio thread's published state belongs to the slot's latest start or seek. The
// shift leaves the upper 24 of 64 bits, which hold the generation and seek count, so the position
// plays no part. After a second seek the slot counts 2; a state still carrying 1 does not match.
bool AudioEngine::tookLatest(const VoiceSlot& slot, quint64 state)
{
    return state >> 40 == (Mixer::packSlotState(slot.generation, slot.seekCount, 0) >> 40);
}

std::optional<FrameCount> AudioEngine::positionFrames(VoiceHandle voice)
{
    const VoiceSlot* slot = _slot(voice);
    if (!slot)
        return std::nullopt;
    const quint64 state = _mixer->slotState(voice.slot);
    // Until the audio thread has taken the latest start or seek, the voice is where it will be.
    if (!tookLatest(*slot, state))
        return slot->expectedPosition;
    return Mixer::positionOf(state);
}

std::optional<FrameCount> AudioEngine::startedAtFrame(VoiceHandle voice) const
{
    if (!voice.isValid())
        return std::nullopt;
    // Asked without _slot(), so a voice that has already been collected is not turned away here;
    // the mixer judges by slot and generation.
    return _mixer->startFrameOf(voice.slot, voice.generation);
}

std::optional<FrameCount> AudioEngine::originFrame(VoiceHandle voice)
{
    const VoiceSlot* slot = _slot(voice);
    if (!slot)
        return std::nullopt;
    const quint64 state = _mixer->originState(voice.slot);
    // Unlike positionFrames(), there is no expected value to offer, so the caller gets nothing
    // until the audio thread has taken the latest start or seek.
    if (!tookLatest(*slot, state))
        return std::nullopt;
    return Mixer::originOf(state);
}

int AudioEngine::inputChannels() const
{
    return _initialized && _device ? _device->inputChannels() : 0;
}

QString AudioEngine::inputName() const
{
    return _initialized && _device ? _device->inputName() : QString();
}

FrameCount AudioEngine::inputLatencyFrames() const
{
    if (!_initialized || !_device)
        return 0;
    // Seconds become frames at the output's current rate: 0.01 s at 44100 Hz is 441 frames.
    return FrameCount(std::llround(_device->inputLatency() * _settings.sampleRate));
}

// Returns the capture's id, or 0 when there is no input or the request has no sink; endCapture()
// ignores a 0.
quint64 AudioEngine::startCapture(CaptureRequest request)
{
    // A device that renders on demand may have gained its input since it started.
    if (_inline && inputChannels() > 0)
        _prepareInput();
    if (inputChannels() <= 0 || !_captures || !request.sink)
        return 0;
    return _captures->start(std::move(request));
}

void AudioEngine::endCapture(quint64 capture, FrameCount outputFrame)
{
    if (_captures && capture != 0)
        _captures->end(capture, outputFrame);
}

quint64 AudioEngine::droppedInputBlocks() const
{
    return _inputRing ? _inputRing->dropped() : 0;
}

FrameCount AudioEngine::outputLatencyFrames() const
{
    if (!_initialized || !_device)
        return 0;
    return FrameCount(std::llround(_device->outputLatency() * _settings.sampleRate));
}

std::optional<double> AudioEngine::position(VoiceHandle voice)
{
    const auto frames = positionFrames(voice);
    // Frames are counted at the output's rate, not the recording's own: 72000 frames at 48000 Hz
    // are 1.5 s.
    return frames ? std::optional<double>(double(*frames) / _settings.sampleRate) : std::nullopt;
}

void AudioEngine::seekFrames(VoiceHandle voice, FrameCount frame)
{
    VoiceSlot* slot = _slot(voice);
    if (!slot)
        return;
    // The count is kept to eight bits, so 255 is followed by 0. tookLatest() tests only for
    // equality, so the wrap does not disturb it.
    slot->seekCount = (slot->seekCount + 1) & 0xff;
    slot->expectedPosition = std::max<FrameCount>(frame, 0);
    MixerCommand command;
    command.type = MixerCommand::Type::Seek;
    command.slot = voice.slot;
    command.generation = voice.generation;
    command.seekCount = slot->seekCount;
    command.frame = slot->expectedPosition;
    _send(command);
    if (_worker)
        _worker->wake();
}

void AudioEngine::seek(VoiceHandle voice, double seconds)
{
    // Rounding NaN or infinity to an integer has no defined result, so such a time is ignored.
    if (!std::isfinite(seconds))
        return;
    seekFrames(voice, FrameCount(std::llround(seconds * _settings.sampleRate)));
}

void AudioEngine::setGlobalVolume(float volume)
{
    // The lower limit is 0 here, where single voices may go down to -2.
    _globalVolume = clampVolume(volume, 0.0f, 2.0f);
    MixerCommand command;
    command.type = MixerCommand::Type::SetGlobalVolume;
    command.volume = _globalVolume;
    _send(command);
}

RenderStats AudioEngine::renderStats() const
{
    // The counters are read one after another while rendering may go on, so the figures can come
    // from neighbouring blocks.
    return { _blocks.load(), _worstNs.load(), _totalNs.load(), _worstWallNs.load(), _mixer->underruns(),
             _mixer->limiter().inputPeak(), _mixer->limiter().deepestGain() };
}

void AudioEngine::resetRenderStats()
{
    _blocks = 0;
    _worstNs = 0;
    _totalNs = 0;
    _worstWallNs = 0;
    _mixer->limiter().resetStats();
}

// Takes back the slots whose voices the mixer has finished with. It runs on the engine's thread
// before slots are looked up or handed out, so freeing a voice's memory does not fall to the audio
// thread.
void AudioEngine::_collectEnded()
{
    quint32 index = 0;
    while (_mixer->ended().pop(index)) {
        VoiceSlot& slot = _voices[index];
        // The worker is told to drop the stream while the voice still holds it, as the pointer is
        // needed to name it.
        if (_worker && slot.voice && slot.voice->stream)
            _worker->remove(slot.voice->stream.get());
        slot.voice.reset();
        slot.busy = false;
        _freeSlots.push_back(index);
    }
}

void AudioEngine::_send(const MixerCommand& command)
{
    // Once one command waits in the overflow, later ones have to line up behind it even if the
    // queue has room again; otherwise a Stop could overtake the Play it belongs to.
    if (!_overflow.empty() || !_mixer->commands().stage(command))
        _overflow.push_back(command);
    _scheduleFlush();
}

void AudioEngine::_scheduleFlush()
{
    // A manual device publishes at its next render, on this same thread.
    if (_flushScheduled || _inline)
        return;
    // One flush is posted for all commands sent in the same turn of the event loop. Several play()
    // calls in a row are thus published together, as long as the queue has room for them.
    _flushScheduled = true;
    QMetaObject::invokeMethod(this, [this] { _flush(); }, Qt::QueuedConnection);
}

void AudioEngine::_flush()
{
    // Cleared first, so that the call at the end can schedule another flush.
    _flushScheduled = false;
    auto& queue = _mixer->commands();
    queue.publish();
    // A command leaves the overflow only after it has been staged, which keeps both the command
    // and the order when the queue is full.
    while (!_overflow.empty() && queue.stage(_overflow.front()))
        _overflow.pop_front();
    queue.publish();
    // The rest waits for another turn of the event loop, which gives the audio thread time to
    // empty the queue.
    if (!_overflow.empty())
        _scheduleFlush();
}

void AudioEngine::_renderBlock(float* out, int frames)
{
    const Stopwatch watch;
    // Commands are taken before mixing, so that those already published can take effect in this
    // very block.
    _mixer->processCommands();
    _mixer->mix(out, frames);
    _record(watch.cpuNs(), watch.wallNs());
}

void AudioEngine::_renderInline(float* out, int frames)
{
    // _scheduleFlush() does nothing on a manual device, so this is where its commands are
    // published. What does not fit the queue stays in the overflow until the next render.
    _flush();
    Stopwatch watch;
    _mixer->processCommands();
    // Read before the decoding starts; the watch is restarted after it and the two parts are
    // added. With 20 µs for commands and 300 µs for mixing, 320 µs are recorded, however long the
    // decoding took.
    qint64 cpuNs = watch.cpuNs();
    qint64 wallNs = watch.wallNs();
    // The decoding a worker would do ahead of time is done here, outside the measured work.
    for (const VoiceSlot& slot : _voices) {
        // Filling comes after the commands, so that new voices and seeks are known, and before the
        // mix, which needs the decoded frames.
        if (slot.busy && slot.voice->stream)
            slot.voice->stream->fill();
    }
    watch.start();
    _mixer->mix(out, frames);
    _record(cpuNs + watch.cpuNs(), wallNs + watch.wallNs());
}

void AudioEngine::_record(qint64 cpuNs, qint64 wallNs)
{
    _blocks.fetch_add(1, std::memory_order_relaxed);
    _totalNs.fetch_add(cpuNs, std::memory_order_relaxed);
    // A plain load and store are enough to keep the maximum, because blocks are recorded by one
    // rendering thread at a time.
    if (cpuNs > _worstNs.load(std::memory_order_relaxed))
        _worstNs.store(cpuNs, std::memory_order_relaxed);
    if (wallNs > _worstWallNs.load(std::memory_order_relaxed))
        _worstWallNs.store(wallNs, std::memory_order_relaxed);
}

} // namespace quorvel::audio
