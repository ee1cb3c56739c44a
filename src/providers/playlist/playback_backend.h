#pragma once
// The audio engine operations the playlist holder uses, behind one small interface: the
// holder and its tests depend on these calls only, and an adapter maps them onto AudioEngine.
#include "models/result.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace quorvel {

class PlaybackBackend {
public:
    // Opaque engine handles; 0 stands for none.
    using SourceId = quint64;
    using VoiceId = quint64;

    virtual ~PlaybackBackend() = default;

    virtual bool isInitialized() const = 0;
    virtual QCoro::Task<Result<void>> init() = 0;

    virtual QCoro::Task<Result<SourceId>> loadAsset(QString assetPath) = 0;
    virtual QCoro::Task<Result<SourceId>> loadFile(QString path) = 0;
    virtual QCoro::Task<Result<SourceId>> loadUrl(QString address) = 0;

    // Every voice started from now on plays its recording at numerator / denominator of its
    // speed, its pitch with it: the orchestra's tuning over A = 440. Lengths, positions, seeks
    // and crossfade positions count time as heard at that ratio. 1 / 1 until it is set.
    virtual void setPlaybackRatio(int numerator, int denominator) = 0;

    // Length of a loaded source as heard at the playback ratio; zero for an unknown source.
    virtual std::chrono::microseconds length(SourceId source) const = 0;

    // Starts a voice at volume 1.0 with the next output frame.
    virtual VoiceId play(SourceId source) = 0;
    // Starts a voice exactly at an absolute frame of the engine's frame clock.
    virtual VoiceId playAtFrame(SourceId source, qint64 frame, double volume) = 0;
    // The voice that takes over in a crossfade: it begins on `frame` at `position` (frames at
    // the engine's rate) of its source, under an equal-power fade in of `fadeFrames` frames.
    virtual VoiceId crossfadeIn(SourceId source, qint64 frame, double volume, qint64 position, int fadeFrames) = 0;
    // The voice that hands over: its equal-power fade out of `fadeFrames` frames begins on
    // `frame`, and then it ends. A negative frame withdraws a fade out that has not begun.
    virtual void crossfadeOut(VoiceId voice, qint64 frame, int fadeFrames) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, double volume) = 0;
    virtual double volume(VoiceId voice) const = 0;
    // Position of a voice in its source; zero for a voice that has ended or never existed.
    virtual std::chrono::microseconds position(VoiceId voice) const = 0;
    // The frame of the engine's clock on which position 0 of the voice's source falls as it
    // plays now; none while the engine cannot tell (the voice not yet begun, a seek under way,
    // the voice gone).
    virtual std::optional<qint64> originFrame(VoiceId voice) const = 0;
    virtual void seek(VoiceId voice, std::chrono::microseconds position) = 0;

    virtual QCoro::Task<void> disposeAll() = 0;
    virtual void dispose(SourceId source) = 0;
    virtual void setGlobalVolume(double volume) = 0;

    // The engine's frame clock: the frame that the next rendered sample will carry.
    virtual qint64 currentFrame() const = 0;
    virtual int sampleRate() const = 0;
    // How long a rendered frame takes to reach the ear: the output's buffers. A display that
    // shows what is heard subtracts it from a voice's position.
    virtual std::chrono::microseconds outputLatency() const { return std::chrono::microseconds(0); }
};

} // namespace quorvel
