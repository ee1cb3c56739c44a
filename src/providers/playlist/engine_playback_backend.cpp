/*
 * Passes the holder's playback calls to the audio engine and converts between the two sets of
 * types. Loads end in a source id or an error, and play calls return a packed voice id that later
 * calls unpack to reach the same voice. Engine frames become microseconds on the way out and
 * microseconds become frames on the way in, at the engine's sample rate. The stored playback ratio
 * affects both starting a voice and reporting a source's length.
 */
#include "providers/playlist/engine_playback_backend.h"

#include <QUrl>

namespace quorvel {

namespace {
Result<PlaybackBackend::SourceId> toSourceId(const Result<audio::SourceHandle>& loaded)
{
    if (!loaded)
        return Error { loaded.error() };
    return loaded->id;
}
}

EnginePlaybackBackend::EnginePlaybackBackend(audio::AudioEngine& engine, HttpClient* http)
    : _engine(engine)
    , _http(http)
{
}

PlaybackBackend::VoiceId EnginePlaybackBackend::toId(audio::VoiceHandle voice)
{
    // The slot fills the high 32 bits and the generation the low ones: slot 1, generation 3 gives
    // 0x100000003. The slot is widened before the shift, as shifting a 32-bit value by 32 is
    // undefined.
    return (VoiceId(voice.slot) << 32) | voice.generation;
}

audio::VoiceHandle EnginePlaybackBackend::toHandle(VoiceId voice)
{
    return audio::VoiceHandle { quint32(voice >> 32), quint32(voice & 0xffffffffu) };
}

bool EnginePlaybackBackend::isInitialized() const
{
    return _engine.isInitialized();
}

QCoro::Task<Result<void>> EnginePlaybackBackend::init()
{
    co_return _engine.init(audio::EngineSettings { 48000, 256 });
}

QCoro::Task<Result<PlaybackBackend::SourceId>> EnginePlaybackBackend::loadAsset(QString assetPath)
{
    co_return toSourceId(co_await _engine.loadAsset(assetPath));
}

QCoro::Task<Result<PlaybackBackend::SourceId>> EnginePlaybackBackend::loadFile(QString path)
{
    co_return toSourceId(co_await _engine.loadFile(path));
}

QCoro::Task<Result<PlaybackBackend::SourceId>> EnginePlaybackBackend::loadUrl(QString address)
{
    // Tested before the dereference below; the caller gets an error that names the address, and
    // the engine is not called.
    if (!_http)
        co_return Error { QStringLiteral("no network client for ") + address };
    co_return toSourceId(co_await _engine.loadUrl(*_http, QUrl(address)));
}

void EnginePlaybackBackend::setPlaybackRatio(int numerator, int denominator)
{
    // Only stored here: voices already started are not touched, and the new ratio counts from the
    // next start or length query.
    _ratio = audio::PlaybackRatio { numerator, denominator }.reduced();
}

std::chrono::microseconds EnginePlaybackBackend::length(SourceId source) const
{
    const std::optional<audio::SourceLength> found = _engine.length(audio::SourceHandle { source });
    if (!found)
        return std::chrono::microseconds(0);
    if (_ratio.isUnity())
        return found->duration();
    // As long as the voice that plays it: its last frame heard.
    const int rate = _engine.sampleRate();
    // Multiplying before dividing keeps the fraction of a second: 72000 heard frames at 48000 give
    // 1500000 microseconds. A rate of 0 gives 0 instead of a division by zero.
    return std::chrono::microseconds(rate > 0 ? found->heardFrames(rate, _ratio) * 1000000 / rate : 0);
}

PlaybackBackend::VoiceId EnginePlaybackBackend::play(SourceId source)
{
    // On the current frame of the clock, so a start made by a timer lands where the timer fell.
    return playAtFrame(source, _engine.frameClock(), 1.0);
}

PlaybackBackend::VoiceId EnginePlaybackBackend::playAtFrame(SourceId source, qint64 frame, double volume)
{
    return toId(_engine.playAt(audio::SourceHandle { source }, frame, float(volume), audio::VoiceStart {}, _ratio));
}

PlaybackBackend::VoiceId EnginePlaybackBackend::crossfadeIn(SourceId source, qint64 frame, double volume, qint64 position,
                                                             int fadeFrames)
{
    return toId(_engine.playAt(audio::SourceHandle { source }, frame, float(volume), audio::VoiceStart { position, fadeFrames },
                               _ratio));
}

void EnginePlaybackBackend::crossfadeOut(VoiceId voice, qint64 frame, int fadeFrames)
{
    _engine.stopAt(toHandle(voice), frame, fadeFrames);
}

void EnginePlaybackBackend::stop(VoiceId voice)
{
    _engine.stop(toHandle(voice));
}

void EnginePlaybackBackend::setVolume(VoiceId voice, double volume)
{
    _engine.setVolume(toHandle(voice), float(volume));
}

double EnginePlaybackBackend::volume(VoiceId voice) const
{
    // A voice for which the engine has no volume reads as 0, the same as a silent one.
    return _engine.volume(toHandle(voice)).value_or(0.0f);
}

std::chrono::microseconds EnginePlaybackBackend::position(VoiceId voice) const
{
    const std::optional<audio::FrameCount> frames = _engine.positionFrames(toHandle(voice));
    const int rate = _engine.sampleRate();
    // Zero also stands for "no position": Metronome::follow places clicks by a voice only while
    // this is above 0. Callers that must tell the two apart have originFrame(), which keeps the
    // optional.
    if (!frames || rate <= 0)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(*frames * 1000000 / rate);
}

std::optional<qint64> EnginePlaybackBackend::originFrame(VoiceId voice) const
{
    return _engine.originFrame(toHandle(voice));
}

void EnginePlaybackBackend::seek(VoiceId voice, std::chrono::microseconds position)
{
    // The inverse of position(): 500000 microseconds at 48000 become frame 24000, with any part of
    // a frame dropped.
    _engine.seekFrames(toHandle(voice), position.count() * _engine.sampleRate() / 1000000);
}

QCoro::Task<void> EnginePlaybackBackend::disposeAll()
{
    _engine.disposeAll();
    // Nothing is awaited, but this keyword makes the function a coroutine, so it can return a task
    // without building one by hand.
    co_return;
}

void EnginePlaybackBackend::dispose(SourceId source)
{
    _engine.dispose(audio::SourceHandle { source });
}

void EnginePlaybackBackend::setGlobalVolume(double volume)
{
    _engine.setGlobalVolume(float(volume));
}

qint64 EnginePlaybackBackend::currentFrame() const
{
    return _engine.frameClock();
}

int EnginePlaybackBackend::sampleRate() const
{
    return _engine.sampleRate();
}

std::chrono::microseconds EnginePlaybackBackend::outputLatency() const
{
    const int rate = _engine.sampleRate();
    return std::chrono::microseconds(rate > 0 ? _engine.outputLatencyFrames() * 1000000 / rate : 0);
}

} // namespace quorvel
