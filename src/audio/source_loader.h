#pragma once
// Turns bytes or a file into the data of a source: MPEG audio stays compressed with a frame
// index, anything libsndfile reads (wav, flac, ogg) is decoded to stereo at the engine's rate.
// These functions block; the engine runs them on a worker thread.
#include "audio/source_data.h"
#include "models/result.h"

#include <QString>

#include <memory>

namespace quorvel::audio {

Result<std::shared_ptr<SourceData>> loadSourceFromMemory(QByteArray bytes, int engineRate);
Result<std::shared_ptr<SourceData>> loadSourceFromFile(const QString& path, int engineRate);

// A decoded source again, resampled for another engine rate, and played at `ratio` (see
// PlaybackRatio): its frames are then the frames heard.
std::shared_ptr<SourceData> decodedAtRate(const SourceData& source, int engineRate, PlaybackRatio ratio = {});

} // namespace quorvel::audio
