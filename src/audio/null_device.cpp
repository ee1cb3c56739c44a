/*
 * Calls the render function from a worker thread at steady deadlines. start() sets the callback
 * and buffer before launching the thread, and stop() joins it before they are replaced.
 */
#include "audio/null_device.h"

#include <chrono>

namespace quorvel::audio {

NullDevice::~NullDevice()
{
    stop();
}

Result<void> NullDevice::start(const EngineSettings& settings, RenderFunction render)
{
    // Assigning to a std::thread that is still joinable would terminate the process.
    stop();
    _render = std::move(render);
    _buffer.assign(size_t(settings.bufferFrames) * 2, 0.0f);
    _running = true;
    _thread = std::thread([this, settings] { _run(settings); });
    return {};
}

void NullDevice::stop()
{
    _running = false;
    if (_thread.joinable())
        _thread.join();
}

void NullDevice::_run(EngineSettings settings)
{
    using Clock = std::chrono::steady_clock;
    // 480 frames at 48000 Hz give 10 ms.
    const auto period = std::chrono::nanoseconds(qint64(settings.bufferFrames) * 1000000000 / settings.sampleRate);
    auto next = Clock::now();
    while (_running.load(std::memory_order_relaxed)) {
        _render(_buffer.data(), settings.bufferFrames);
        // Advancing the deadline itself keeps render time from adding up as drift.
        next += period;
        // After a stall (a suspended machine) the clock restarts from now instead of racing.
        if (Clock::now() - next > 50 * period)
            next = Clock::now();
        std::this_thread::sleep_until(next);
    }
}

} // namespace quorvel::audio
