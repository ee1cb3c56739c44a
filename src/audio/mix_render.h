#pragma once
// Renders voices that start on one frame into an audio file, offline and as the engine plays
// them (the same decoders, resamplers, gains and limiter): the export of a take with its
// accompaniment. It blocks, and builds its own engine on a manual device, so it runs on any
// thread the caller gives it.
#include "audio/audio_types.h"
#include "models/result.h"

#include <QList>
#include <QString>

namespace quorvel::audio {

struct MixVoice {
    QString path;
    float volume = 1.0f;
    // The accompaniment of a take plays at the tuning it was heard at; the take as recorded.
    PlaybackRatio ratio = {};
};

struct MixPlan {
    int sampleRate = 48000;
    QList<MixVoice> voices;
};

enum class MixFormat { Wav, Flac };

// The file is written beside its path and put in place only when complete. Gives the frames
// written.
Result<qint64> renderMixToFile(const MixPlan& plan, const QString& path, MixFormat format);

} // namespace quorvel::audio
