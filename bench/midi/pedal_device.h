#pragma once
// A MIDI device for the benchmarks, on a thread of its own as RtMidi's input thread is: for each
// press asked of it, it waits a millisecond (long enough for the UI thread to be asleep in its
// event loop again), notes the time and sends the press and its release.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quorvel::bench {

class PedalDevice {
public:
    using Clock = std::chrono::steady_clock;

    // `send(n)` sends the n-th press and its release, on the device's thread.
    explicit PedalDevice(std::function<void(int n)> send)
        : _send(std::move(send))
        , _thread([this] { _run(); })
    {
    }

    ~PedalDevice()
    {
        {
            const std::lock_guard guard(_lock);
            _done = true;
        }
        _wake.notify_one();
        _thread.join();
    }

    PedalDevice(const PedalDevice&) = delete;
    PedalDevice& operator=(const PedalDevice&) = delete;

    void press()
    {
        {
            const std::lock_guard guard(_lock);
            ++_requested;
        }
        _wake.notify_one();
    }

    // Microseconds since the last press was sent.
    double sinceSent() const
    {
        return double(Clock::now().time_since_epoch().count() - _sentAt.load())
            / double(std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(1)).count());
    }

private:
    void _run()
    {
        int sent = 0;
        for (;;) {
            {
                std::unique_lock guard(_lock);
                _wake.wait(guard, [&] { return _done || _requested > sent; });
                if (_done)
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _sentAt = Clock::now().time_since_epoch().count();
            _send(sent++);
        }
    }

    std::function<void(int n)> _send;
    std::mutex _lock;
    std::condition_variable _wake;
    int _requested = 0;
    bool _done = false;
    std::atomic<Clock::rep> _sentAt { 0 };
    std::thread _thread;
};

} // namespace quorvel::bench
