#pragma once
// Sounds made in code for the audio tests (wav bytes, mp3 bytes encoded with libmp3lame from a
// known signal) and an engine on a manual device.
#include "audio/audio_engine.h"
#include "audio/manual_device.h"
#include "platform/run_to_completion.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::audio::test {

template <typename T>
T finish(QCoro::Task<T>&& task)
{
    return quorvel::runToCompletion(std::move(task));
}

// Interleaved stereo frames.
using Pcm = std::vector<float>;

// The rate and block size of ManualEngine.
constexpr int kRate = 48000;
constexpr int kBlock = 256;

// The largest magnitude of the samples from `from` up to `to`.
float peak(const Pcm& pcm, size_t from = 0, size_t to = size_t(-1));

Pcm constant(qint64 frames, float value);
Pcm sine(qint64 frames, int rate, double hz, float amplitude = 0.5f);
// The same value in every sample of a frame: frame i holds f(i).
Pcm shaped(qint64 frames, const std::function<float(qint64)>& f);

// A 32-bit float wav.
QByteArray wavBytes(const Pcm& pcm, int rate);
// A stereo mp3 with the encoder's gapless tag: 192 kbps, or variable bit rate.
QByteArray mp3Bytes(const Pcm& pcm, int rate, bool variableBitRate = false);
// The frames a decoder gives for the bytes, at their own rate, as stereo.
Pcm decodeNative(const QByteArray& mp3);

// An engine started at 48000 Hz with 256-frame blocks on a manual device.
struct ManualEngine {
    ManualEngine();

    SourceHandle load(const QByteArray& bytes);
    // Renders and returns a copy of the frames.
    Pcm render(int frames);

    ManualDevice* device = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

} // namespace quorvel::audio::test
