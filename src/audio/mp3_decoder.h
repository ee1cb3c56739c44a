#pragma once
// Decodes MPEG audio held in memory with libmpg123 in gapless mode: the decoded length equals
// the encoder's input length. probe() learns a file's exact length without decoding all of it,
// from the encoder's tag when the tag describes this file, or else from a scan of the frame
// headers (which also builds a frame index) and a decode of the last frames; a decoder then
// streams float frames from any position.
#include "audio/source_data.h"
#include "models/result.h"

#include <memory>
#include <optional>

struct mpg123_handle_struct;

namespace quorvel::audio {

// The bytes a decoder reads from, and how far it has read.
struct Mp3MemoryReader {
    const uchar* data = nullptr;
    qint64 size = 0;
    qint64 pos = 0;
};

struct Mp3Probe {
    SourceLength length;
    int channels = 0;
    Mp3Index index;
};

class Mp3Decoder {
public:
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // Reads the frame headers of the whole stream (no audio is decoded).
    static Result<Mp3Probe> probe(const uchar* data, qint64 size);

    // A decoder over a probed source; the source outlives the decoder.
    static Result<std::unique_ptr<Mp3Decoder>> open(const SourceData& source);

    int sampleRate() const { return _length.sampleRate; }
    int channels() const { return _channels; }

    // Decodes up to `maxFrames` interleaved frames into `out`; 0 at the end, -1 on an error.
    qint64 read(float* out, qint64 maxFrames);

    // Moves to a frame of the source; false when the stream cannot seek there.
    bool seek(qint64 frame);

private:
    Mp3Decoder() = default;
    static Result<mpg123_handle_struct*> _openHandle(Mp3MemoryReader& reader);
    static std::optional<qint64> _decodedEnd(const uchar* data, qint64 size, const Mp3Index& index, qint64 counted,
                                             int channels);

    Mp3MemoryReader _reader;
    mpg123_handle_struct* _handle = nullptr;
    SourceLength _length;
    int _channels = 0;
    qint64 _position = 0;
};

} // namespace quorvel::audio
