#include "audio/audio_engine.h"

#include "audio/asset_path.h"
#include "audio/audio_log.h"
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
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        clock_gettime(CLOCK_MONOTONIC, &wall);
    }
    static qint64 since(const timespec& from, clockid_t clock)
    {
        timespec now {};
        clock_gettime(clock, &now);
        return qint64(now.tv_sec - from.tv_sec) * 1000000000 + (now.tv_nsec - from.tv_nsec);
    }
    qint64 cpuNs() const { return since(cpu, CLOCK_THREAD_CPUTIME_ID); }
    qint64 wallNs() const { return since(wall, CLOCK_MONOTONIC); }
    timespec cpu {};
    timespec wall {};
};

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
    for (quint32 slot = 0; slot < quint32(Mixer::kSlots); ++slot)
        _freeSlots.push_back(slot);
}

AudioEngine::~AudioEngine()
{
    // The audio thread stops before anything it reads goes away.
    if (_device)
        _device->stop();
    _worker.reset();
}

Result<void> AudioEngine::init(EngineSettings settings)
{
    if (_initialized)
        return {};
    if (settings.sampleRate < 8000 || settings.sampleRate > 192000 || settings.bufferFrames < 16
        || settings.bufferFrames > 8192)
        return fail(QStringLiteral("unsupported engine settings: %1 Hz, %2 frames")
                        .arg(settings.sampleRate)
                        .arg(settings.bufferFrames));
    _settings = settings;
    _askedRate = settings.sampleRate;
    QString why = QStringLiteral("the output given to the engine");
    if (!_device) {
        _device = std::make_unique<PortAudioDevice>();
        why = QStringLiteral("the default output device");
    }
    _inline = _device->kind() == AudioDevice::Kind::Manual;
    _mixer->prepare(_settings.sampleRate);
    auto started = _device->start(_settings, _renderFunction());
    if (!started && _device->kind() == AudioDevice::Kind::Hardware) {
        why = QStringLiteral("there is no sound output (%1)").arg(started.error());
        _device = std::make_unique<NullDevice>();
        started = _device->start(_settings, _renderFunction());
    }
    if (!started)
        return fail(QStringLiteral("audio output: %1").arg(started.error()));
    if (!_inline)
        _worker = std::make_unique<StreamWorker>();
    _initialized = true;
    qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 at %2 Hz, %3 frames: %4")
                                     .arg(_device->name())
                                     .arg(_settings.sampleRate)
                                     .arg(_settings.bufferFrames)
                                     .arg(why);
    return {};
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

void AudioEngine::_followSourceRate()
{
    // Only streaming sources count: sounds kept decoded are resampled once, whole, and follow.
    int shared = 0;
    bool mixed = false;
    for (const auto& [id, data] : _sources) {
        if (!data->compressed)
            continue;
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
    if (rate != _settings.sampleRate)
        _restartAt(rate, why);
}

void AudioEngine::_restartAt(int rate, const QString& why)
{
    const EngineSettings before = _settings;
    _device->stop();
    _settings.sampleRate = rate;
    _mixer->prepare(rate);
    auto started = _device->start(_settings, _renderFunction());
    if (!started) {
        qCWarning(lcAudio).noquote() << QStringLiteral("audio output: cannot run at %1 Hz (%2); staying at %3 Hz")
                                            .arg(rate)
                                            .arg(started.error())
                                            .arg(before.sampleRate);
        _settings = before;
        _mixer->prepare(_settings.sampleRate);
        started = _device->start(_settings, _renderFunction());
        if (!started) {
            qCWarning(lcAudio).noquote() << QStringLiteral("audio output: %1 stopped (%2); using the null device")
                                                .arg(_device->name(), started.error());
            _device = std::make_unique<NullDevice>();
            (void)_device->start(_settings, _renderFunction());
        }
        return;
    }
    qCInfo(lcAudio).noquote() << QStringLiteral("audio output: %1 now at %2 Hz: %3").arg(_device->name()).arg(rate).arg(why);
    // Sounds kept decoded were resampled for the old rate.
    for (auto& [id, data] : _sources) {
        if (!data->compressed && data->pcmRate != rate)
            data = decodedAtRate(*data, rate);
    }
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadAsset(QString name)
{
    const auto path = resolveAsset(name);
    if (!path)
        co_return fail(path.error());
    auto load = loadFile(*path);
    auto loaded = co_await load;
    co_return loaded;
}

QCoro::Task<Result<SourceHandle>> AudioEngine::loadFile(QString path)
{
    // Named locals rather than temporaries inside the co_await: g++ 12 destroys temporaries
    // of an awaited expression twice.
    const int rate = _settings.sampleRate;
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
    if (!alive)
        co_return fail(QStringLiteral("the audio engine closed"));
    if (!response.ok()) {
        const QString why = response.completed() ? QStringLiteral("status %1").arg(response.status) : response.error;
        co_return fail(QStringLiteral("%1: %2").arg(url.toDisplayString(), why));
    }
    auto load = loadMemory(response.body);
    auto loaded = co_await load;
    if (!loaded)
        co_return fail(QStringLiteral("%1: %2").arg(url.toDisplayString(), loaded.error()));
    co_return loaded;
}

Result<SourceHandle> AudioEngine::_register(Result<std::shared_ptr<SourceData>> loaded)
{
    if (!loaded)
        return fail(loaded.error());
    std::shared_ptr<SourceData> data = std::move(loaded.value());
    // A sound decoded while the output changed its rate is brought to the new one.
    if (!data->compressed && data->pcmRate != _settings.sampleRate)
        data = decodedAtRate(*data, _settings.sampleRate);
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
    if (_sources.erase(source.id) == 0)
        return;
    for (quint32 slot = 0; slot < quint32(_voices.size()); ++slot) {
        const VoiceSlot& voice = _voices[slot];
        if (voice.busy && voice.source == source.id)
            stop({ slot, voice.generation });
    }
}

void AudioEngine::disposeAll()
{
    _collectEnded();
    _sources.clear();
    for (quint32 slot = 0; slot < quint32(_voices.size()); ++slot) {
        if (_voices[slot].busy)
            stop({ slot, _voices[slot].generation });
    }
}

VoiceHandle AudioEngine::play(SourceHandle source, float volume)
{
    return _start(source, -1, volume);
}

VoiceHandle AudioEngine::playAt(SourceHandle source, FrameCount frame, float volume)
{
    return _start(source, std::max<FrameCount>(frame, 0), volume);
}

VoiceHandle AudioEngine::_start(SourceHandle source, FrameCount frame, float volume)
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
    if (_freeSlots.size() == _voices.size() && _overflow.empty())
        _followSourceRate();
    const std::shared_ptr<const SourceData> data = found->second;
    auto voice = std::make_unique<Voice>();
    voice->source = data;
    if (data->compressed) {
        auto stream = VoiceStream::create(data, _settings.sampleRate);
        if (!stream) {
            qCWarning(lcAudio).noquote() << "cannot start a voice:" << stream.error();
            return {};
        }
        voice->stream = std::move(stream.value());
        // The first blocks never wait for the worker.
        voice->stream->fill(VoiceStream::kPrimeFrames);
        if (_worker)
            _worker->add(voice->stream);
    } else {
        voice->pcm = data->pcm.data();
        voice->pcmFrames = data->pcmFrames();
    }
    const quint32 index = _freeSlots.front();
    _freeSlots.pop_front();
    VoiceSlot& slot = _voices[index];
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot.busy = true;
    slot.voice = std::move(voice);
    slot.source = source.id;
    slot.volume = clampVolume(volume, -2.0f, 2.0f);
    slot.seekCount = 0;
    slot.expectedPosition = 0;
    MixerCommand command;
    command.type = MixerCommand::Type::Play;
    command.slot = index;
    command.generation = slot.generation;
    command.voice = slot.voice.get();
    command.frame = frame;
    command.volume = slot.volume;
    _send(command);
    return { index, slot.generation };
}

AudioEngine::VoiceSlot* AudioEngine::_slot(VoiceHandle voice)
{
    _collectEnded();
    if (!voice.isValid() || voice.slot >= quint32(_voices.size()))
        return nullptr;
    VoiceSlot& slot = _voices[voice.slot];
    return slot.busy && slot.generation == voice.generation ? &slot : nullptr;
}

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

bool AudioEngine::isPlaying(VoiceHandle voice)
{
    return _slot(voice) != nullptr;
}

void AudioEngine::setVolume(VoiceHandle voice, float volume)
{
    VoiceSlot* slot = _slot(voice);
    if (!slot)
        return;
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

std::optional<FrameCount> AudioEngine::positionFrames(VoiceHandle voice)
{
    const VoiceSlot* slot = _slot(voice);
    if (!slot)
        return std::nullopt;
    const quint64 state = _mixer->slotState(voice.slot);
    // Until the audio thread has taken the latest start or seek, the voice is where it will be.
    if (state >> 40 != (Mixer::packSlotState(slot->generation, slot->seekCount, 0) >> 40))
        return slot->expectedPosition;
    return Mixer::positionOf(state);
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
    return frames ? std::optional<double>(double(*frames) / _settings.sampleRate) : std::nullopt;
}

void AudioEngine::seekFrames(VoiceHandle voice, FrameCount frame)
{
    VoiceSlot* slot = _slot(voice);
    if (!slot)
        return;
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
    if (!std::isfinite(seconds))
        return;
    seekFrames(voice, FrameCount(std::llround(seconds * _settings.sampleRate)));
}

void AudioEngine::setGlobalVolume(float volume)
{
    _globalVolume = clampVolume(volume, 0.0f, 2.0f);
    MixerCommand command;
    command.type = MixerCommand::Type::SetGlobalVolume;
    command.volume = _globalVolume;
    _send(command);
}

RenderStats AudioEngine::renderStats() const
{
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

void AudioEngine::_collectEnded()
{
    quint32 index = 0;
    while (_mixer->ended().pop(index)) {
        VoiceSlot& slot = _voices[index];
        if (_worker && slot.voice && slot.voice->stream)
            _worker->remove(slot.voice->stream.get());
        slot.voice.reset();
        slot.busy = false;
        _freeSlots.push_back(index);
    }
}

void AudioEngine::_send(const MixerCommand& command)
{
    if (!_overflow.empty() || !_mixer->commands().stage(command))
        _overflow.push_back(command);
    _scheduleFlush();
}

void AudioEngine::_scheduleFlush()
{
    // A manual device publishes at its next render, on this same thread.
    if (_flushScheduled || _inline)
        return;
    _flushScheduled = true;
    QMetaObject::invokeMethod(this, [this] { _flush(); }, Qt::QueuedConnection);
}

void AudioEngine::_flush()
{
    _flushScheduled = false;
    auto& queue = _mixer->commands();
    queue.publish();
    while (!_overflow.empty() && queue.stage(_overflow.front()))
        _overflow.pop_front();
    queue.publish();
    if (!_overflow.empty())
        _scheduleFlush();
}

void AudioEngine::_renderBlock(float* out, int frames)
{
    const Stopwatch watch;
    _mixer->processCommands();
    _mixer->mix(out, frames);
    _record(watch.cpuNs(), watch.wallNs());
}

void AudioEngine::_renderInline(float* out, int frames)
{
    _flush();
    Stopwatch watch;
    _mixer->processCommands();
    qint64 cpuNs = watch.cpuNs();
    qint64 wallNs = watch.wallNs();
    // The decoding a worker would do ahead of time is done here, outside the measured work.
    for (const VoiceSlot& slot : _voices) {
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
    if (cpuNs > _worstNs.load(std::memory_order_relaxed))
        _worstNs.store(cpuNs, std::memory_order_relaxed);
    if (wallNs > _worstWallNs.load(std::memory_order_relaxed))
        _worstWallNs.store(wallNs, std::memory_order_relaxed);
}

} // namespace quorvel::audio
