/*
 * Loads the voices into a private engine, starts them together and pulls blocks from the manual
 * device for as long as one of them plays. The blocks go to a partial file, which replaces the
 * target only after it has closed without error, so a failed load or write leaves an existing file
 * at the path as it was.
 */
#include "audio/mix_render.h"

#include "audio/audio_engine.h"
#include "audio/manual_device.h"

#include <sndfile.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace quorvel::audio {

namespace {
constexpr int kMixBlock = 4096;
}

Result<qint64> renderMixToFile(const MixPlan& plan, const QString& path, MixFormat format)
{
    auto device = std::make_unique<ManualDevice>();
    // The engine takes ownership of the device; this pointer is for rendering and holds only while
    // the engine lives.
    ManualDevice* manual = device.get();
    AudioEngine engine(std::move(device));
    if (const Result<void> started = engine.init({ plan.sampleRate, 1024 }); !started)
        return fail(started.error());
    QList<SourceHandle> sources;
    for (const MixVoice& voice : plan.voices) {
        Result<SourceHandle> loaded = engine.loadFileNow(voice.path);
        if (!loaded)
            return fail(loaded.error());
        sources.append(*loaded);
    }
    QList<VoiceHandle> voices;
    // Read once for all voices. The clock advances only by rendering, so they begin on the same
    // frame.
    const FrameCount start = engine.frameClock();
    for (qsizetype i = 0; i < sources.size(); ++i)
        voices.append(engine.playAt(sources[i], start, plan.voices[i].volume, VoiceStart {}, plan.voices[i].ratio));

    const QString partial = path + QStringLiteral(".part");
    SF_INFO info {};
    info.samplerate = plan.sampleRate;
    info.channels = 2;
    info.format = format == MixFormat::Flac ? (SF_FORMAT_FLAC | SF_FORMAT_PCM_24) : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open(QFile::encodeName(partial).constData(), SFM_WRITE, &info);
    if (!file)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    // FLAC stores integers, and without clipping a float at the edge of full scale could wrap
    // round to the opposite sign.
    if (format == MixFormat::Flac)
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> block(size_t(kMixBlock) * 2);
    qint64 frames = 0;
    auto anyPlaying = [&] {
        return std::any_of(voices.begin(), voices.end(), [&](VoiceHandle voice) { return engine.isPlaying(voice); });
    };
    // Whole blocks are written, so the file's length is a multiple of 4096 frames, with silence
    // after the last voice ends. A plan without voices skips the loop and gives 0.
    while (anyPlaying()) {
        manual->render(std::span<float>(block));
        if (sf_writef_float(file, block.data(), kMixBlock) != kMixBlock) {
            const QString error = QString::fromUtf8(sf_strerror(file));
            sf_close(file);
            QFile::remove(partial);
            return fail(QStringLiteral("cannot write %1: %2").arg(path, error));
        }
        frames += kMixBlock;
    }
    // Closing may still write buffered data, so its result counts as a write error too.
    if (const int closed = sf_close(file); closed != 0) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot write %1: %2").arg(path, QString::fromUtf8(sf_error_number(closed))));
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return frames;
}

} // namespace quorvel::audio
