/*
 * Cuts each requested length into engine-sized blocks for the callback that start() stores, and
 * gives silence while there is none.
 */
#include "audio/manual_device.h"

#include <algorithm>

namespace quorvel::audio {

Result<void> ManualDevice::start(const EngineSettings& settings, RenderFunction render)
{
    _render = std::move(render);
    _blockFrames = settings.bufferFrames;
    // The first start fixes this rate, so supportsSampleRate() keeps accepting it after later
    // starts.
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
        // The last block may be short: 600 frames at a block size of 256 render as 256, 256 and
        // 88.
        const int block = std::min(_blockFrames, frames - done);
        _render(out.data() + 2 * done, block);
        done += block;
    }
}

} // namespace quorvel::audio
