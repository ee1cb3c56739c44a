/*
 * Declares the adapter through which playlist code reaches the engine without handling its voice
 * and source handles. It keeps no list of voices or sources: ids carry what is needed to find them
 * in the engine, and the playback ratio is the one setting held between calls.
 */
#pragma once
// Connects the playlist holder to the program's audio engine: the holder's engine operations
// mapped onto AudioEngine, with section starts placed on the engine's frame clock.
#include "providers/playlist/playback_backend.h"

#include "audio/audio_engine.h"

namespace quorvel {

class HttpClient;

class EnginePlaybackBackend final : public PlaybackBackend {
public:
    // Without an HTTP client, loads from a remote address fail.
    explicit EnginePlaybackBackend(audio::AudioEngine& engine, HttpClient* http = nullptr);

    bool isInitialized() const override;
    QCoro::Task<Result<void>> init() override;
    // The path is taken by value so that the coroutine holds its own copy; a reference could
    // dangle if the caller's string went while the load was suspended.
    QCoro::Task<Result<SourceId>> loadAsset(QString assetPath) override;
    QCoro::Task<Result<SourceId>> loadFile(QString path) override;
    QCoro::Task<Result<SourceId>> loadUrl(QString address) override;
    void setPlaybackRatio(int numerator, int denominator) override;
    std::chrono::microseconds length(SourceId source) const override;
    VoiceId play(SourceId source) override;
    VoiceId playAtFrame(SourceId source, qint64 frame, double volume) override;
    VoiceId crossfadeIn(SourceId source, qint64 frame, double volume, qint64 position, int fadeFrames) override;
    void crossfadeOut(VoiceId voice, qint64 frame, int fadeFrames) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, double volume) override;
    double volume(VoiceId voice) const override;
    std::chrono::microseconds position(VoiceId voice) const override;
    std::optional<qint64> originFrame(VoiceId voice) const override;
    void seek(VoiceId voice, std::chrono::microseconds position) override;
    QCoro::Task<void> disposeAll() override;
    void dispose(SourceId source) override;
    void setGlobalVolume(double volume) override;
    qint64 currentFrame() const override;
    int sampleRate() const override;
    std::chrono::microseconds outputLatency() const override;

    // toId() and toHandle() must stay exact inverses, since ids given out earlier are unpacked by
    // later calls.
    static VoiceId toId(audio::VoiceHandle voice);
    static audio::VoiceHandle toHandle(VoiceId voice);

private:
    // Held by reference, not owned: the engine must outlive this object and its unfinished loads.
    audio::AudioEngine& _engine;
    // Not owned, and may be null.
    HttpClient* _http;
    audio::PlaybackRatio _ratio;
};

} // namespace quorvel
