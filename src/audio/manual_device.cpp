/*
 * Cuts each render request into blocks no longer than the engine's buffer and has the engine fill
 * them one by one. With a simulated input and a capture function, each finished block also goes
 * through a ring of past output and returns to the engine as input before the next block is
 * rendered.
 */
#include "audio/manual_device.h"

#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace quorvel::audio {

Result<void> ManualDevice::start(const EngineSettings& settings, RenderFunction render)
{
    _render = std::move(render);
    _blockFrames = settings.bufferFrames;
    // Only the first start sets the device's own rate; after a restart at another rate,
    // supportsSampleRate() still answers for the first.
    if (_startRate == 0)
        _startRate = settings.sampleRate;
    return {};
}

bool ManualDevice::supportsSampleRate(int rate) const
{
    return rate == _startRate || std::find(_otherRates.begin(), _otherRates.end(), rate) != _otherRates.end();
}

void ManualDevice::stop()
{
    _render = nullptr;
}

void ManualDevice::setSimulatedInput(const SimulatedInput& input)
{
    _input = input;
    _input->delayFrames = std::max<qint64>(input.delayFrames, 0);
    _gain = float(std::pow(10.0, input.levelDb / 20.0));
    _noise = input.noiseDbfs ? float(std::pow(10.0, *input.noiseDbfs / 20.0)) : 0.0f;
    _random.seed(input.seed);
    // The extra kMaxBlock frames let a whole block be written before it is read. With a delay of
    // 100 the ring has 8292 places, so writing 8192 frames leaves the 100 before them intact.
    _delayLine.assign(size_t(_input->delayFrames + Limiter::kMaxBlock), 0.0f);
    _delayWritten = 0;
    _captured.assign(size_t(Limiter::kMaxBlock), 0.0f);
}

void ManualDevice::loseInput(const QString& reason)
{
    if (!_input)
        return;
    // Cleared before the report, so whoever handles it already sees inputChannels() as 0.
    _input.reset();
    reportProblem(DeviceProblem { false, true, reason });
}

std::span<const float> ManualDevice::render(int frames)
{
    frames = std::max(frames, 0);
    if (_buffer.size() < size_t(frames) * 2)
        _buffer.resize(size_t(frames) * 2);
    std::span<float> out(_buffer.data(), size_t(frames) * 2);
    render(out);
    return out;
}

void ManualDevice::render(std::span<float> out)
{
    const int frames = int(out.size() / 2);
    if (!_render) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    for (int done = 0; done < frames;) {
        const int block = std::min(_blockFrames, frames - done);
        _render(out.data() + 2 * done, block);
        if (_input && _capture)
            _feedBack(out.data() + 2 * done, block);
        done += block;
    }
}

void ManualDevice::_feedBack(const float* out, int frames)
{
    // Output frame n comes back as input frame n + delay: the line holds the output written so
    // far, and the input of this block is read `delay` frames behind its end.
    const qint64 size = qint64(_delayLine.size());
    const qint64 delay = _input->delayFrames;
    // The whole block is stored first because a delay shorter than the block reads frames of this
    // same block.
    for (int i = 0; i < frames; ++i)
        _delayLine[size_t((_delayWritten + i) % size)] = 0.5f * (out[2 * i] + out[2 * i + 1]);
    for (int i = 0; i < frames; ++i) {
        // Negative until the delay has passed, which gives silence: with a delay of 300 and blocks
        // of 256, output frame 0 returns at i = 44 of the second block.
        const qint64 source = _delayWritten + i - delay;
        float value = source >= 0 ? _delayLine[size_t(source % size)] * _gain : 0.0f;
        if (_noise > 0.0f)
            value += _noise * _gauss(_random);
        _captured[size_t(i)] = value;
    }
    _delayWritten += frames;
    _capture(_captured.data(), frames);
}

} // namespace quorvel::audio
