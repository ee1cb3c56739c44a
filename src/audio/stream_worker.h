#pragma once
// The worker thread that keeps every streaming voice's ring topped up, decoding and resampling
// ahead of the audio thread. The UI thread adds and removes streams; the audio thread never
// talks to the worker, it only reads the rings.
#include "audio/voice_stream.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::audio {

class StreamWorker {
public:
    StreamWorker();
    ~StreamWorker();
    StreamWorker(const StreamWorker&) = delete;
    StreamWorker& operator=(const StreamWorker&) = delete;

    void add(std::shared_ptr<VoiceStream> stream);
    void remove(const VoiceStream* stream);
    // Asks for a pass now (after a play or a seek) instead of at the next poll.
    void wake();

private:
    void _run();

    std::mutex _mutex;
    std::condition_variable _wakeUp;
    std::vector<std::shared_ptr<VoiceStream>> _streams;
    bool _woken = false;
    bool _quit = false;
    std::thread _thread;
};

} // namespace quorvel::audio
