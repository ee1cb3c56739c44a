#pragma once
// Proof that bytes hold one whole MPEG audio stream, for the cache to decide whether a download
// is a complete recording: the frames follow each other from the first to the last without a
// gap, a stray byte or a cut, the encoder's tag (Xing/Info or VBRI), where it states the stream's
// byte count, agrees with the bytes there are, and every frame decodes without the decoder having
// to resync. Only ID3v2 in front and ID3v1/APE tags at the end may surround the frames.
#include "models/result.h"

#include <QtGlobal>

namespace quorvel::audio {

struct MpegStreamFacts {
    qint64 frames = 0;      // every frame, the encoder's tag frame included
    qint64 streamBytes = 0; // from the first frame header to the end of the last frame
    int sampleRate = 0;
    int channels = 0;
};

// The facts of a whole stream, or why the bytes are not one: "not MPEG audio", "cut inside
// frame 812", "stray bytes after frame 40", "the encoder's tag counts 16512 bytes, the stream
// has 12000", "frame 12 does not decode". Reads the whole stream; a three-minute recording
// takes tens of milliseconds.
Result<MpegStreamFacts> verifyMpegStream(const uchar* data, qint64 size);

} // namespace quorvel::audio
