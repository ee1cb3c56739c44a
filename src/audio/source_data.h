#pragma once
// The immutable data of one loaded source, shared by the engine and the voices that play it.
// A compressed source keeps only its bytes (or a mapping of its file) and, when its length had
// to be found by a scan, a frame index; a short sound is kept decoded, as stereo floats at the
// engine's rate.
#include "audio/audio_types.h"

#include <QByteArray>
#include <QFile>

#include <memory>
#include <sys/types.h>
#include <vector>

namespace quorvel::audio {

// Where each MPEG frame starts, so that a decoder can seek without reading the file from its
// start (the layout of libmpg123's own index).
struct Mp3Index {
    std::vector<off_t> offsets;
    off_t step = 0;
};

struct SourceData {
    // Native length and format.
    SourceLength length;
    int channels = 0;

    // Compressed sources: the bytes stay in `bytes`, or in a mapping of `mappedFile`.
    bool compressed = false;
    QByteArray bytes;
    std::unique_ptr<QFile> mappedFile;
    const uchar* data = nullptr;
    qint64 size = 0;
    Mp3Index index;

    // Decoded sources: interleaved stereo at the engine's rate (`pcmRate`), and the frames at
    // the source's own rate when the two differ, so that a change of the engine's rate can
    // resample from the original.
    std::vector<float> pcm;
    int pcmRate = 0;
    std::vector<float> nativePcm;
    qint64 pcmFrames() const { return qint64(pcm.size() / 2); }
};

} // namespace quorvel::audio
