#include "audio/stream_worker.h"

#include <algorithm>
#include <chrono>

namespace quorvel::audio {

namespace {
// A ring holds about 0.7 s, so a pass every few milliseconds keeps it nearly full.
constexpr auto kPollInterval = std::chrono::milliseconds(5);
}

StreamWorker::StreamWorker()
    : _thread([this] { _run(); })
{
}

StreamWorker::~StreamWorker()
{
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _wakeUp.notify_one();
    _thread.join();
}

void StreamWorker::add(std::shared_ptr<VoiceStream> stream)
{
    {
        std::lock_guard lock(_mutex);
        _streams.push_back(std::move(stream));
    }
    wake();
}

void StreamWorker::remove(const VoiceStream* stream)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_streams, [&](const auto& held) { return held.get() == stream; });
}

void StreamWorker::wake()
{
    {
        std::lock_guard lock(_mutex);
        _woken = true;
    }
    _wakeUp.notify_one();
}

void StreamWorker::_run()
{
    std::vector<std::shared_ptr<VoiceStream>> pass;
    std::unique_lock lock(_mutex);
    while (!_quit) {
        if (_streams.empty())
            _wakeUp.wait(lock, [&] { return _quit || _woken; });
        else
            _wakeUp.wait_for(lock, kPollInterval, [&] { return _quit || _woken; });
        _woken = false;
        if (_quit)
            break;
        // The pass works on its own copy so that the UI thread never waits for a decode.
        pass = _streams;
        lock.unlock();
        for (const auto& stream : pass)
            stream->fill();
        pass.clear();
        lock.lock();
    }
}

} // namespace quorvel::audio
