#pragma once
// What the mixer needs to play one voice: either the decoded frames of a short source or the
// read-ahead stream of a compressed one. The engine builds it on the UI thread, lends it to
// the audio thread for the voice's life and frees it there afterwards, never on the audio thread.
#include "audio/source_data.h"
#include "audio/voice_stream.h"

#include <memory>

namespace quorvel::audio {

struct Voice {
    std::shared_ptr<const SourceData> source;
    // Shared with the worker thread, which may still hold it for one pass after the voice ends.
    std::shared_ptr<VoiceStream> stream;
    const float* pcm = nullptr;
    qint64 pcmFrames = 0;
};

} // namespace quorvel::audio
