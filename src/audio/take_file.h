#pragma once
// A take's audio file: FLAC (24-bit) written through libsndfile as the capture worker hands the
// frames over, onto a file that a crash, a lost device or a full disk leaves readable. libsndfile
// writes each encoded FLAC frame with one write of its own, and the stream header counts the
// frames as "unknown" until the file is closed, so the file on disk is always a valid stream up
// to its last whole block; what the encoder held in memory (under 0.1 s) is all a crash loses.
// The file is synced every few seconds, so that a power cut loses little more.
#include "audio/capture.h"
#include "models/result.h"

#include <QString>

#include <memory>

typedef struct sf_private_tag SNDFILE;

namespace quorvel::audio {

// The bytes of a file being written, behind a seam so that a test can make the disk fill up.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    // The bytes written; an error (the disk is full) when not all were.
    virtual Result<qint64> write(const void* data, qint64 count) = 0;
    virtual qint64 seek(qint64 offset, int whence) = 0;
    virtual qint64 tell() const = 0;
    virtual qint64 length() const = 0;
    virtual qint64 read(void* data, qint64 count) = 0;
    virtual Result<void> sync() = 0;
    virtual Result<void> close() = 0;
    // The last failure, for the text of an error libsndfile only counts.
    virtual QString lastError() const = 0;
};

// A file on disk, created (or emptied) for writing.
Result<std::unique_ptr<WritableFile>> createWritableFile(const QString& path);

class FlacTakeWriter final : public CaptureSink {
public:
    static Result<std::unique_ptr<FlacTakeWriter>> open(std::unique_ptr<WritableFile> file, int rate, int channels);
    ~FlacTakeWriter() override;

    Result<void> write(const float* frames, qint64 count) override;
    Result<void> finish() override;

    qint64 frames() const { return _frames; }

private:
    FlacTakeWriter() = default;
    QString _failure(const QString& what) const;

    std::unique_ptr<WritableFile> _file;
    SNDFILE* _sndfile = nullptr;
    int _rate = 0;
    qint64 _frames = 0;
    qint64 _syncedAt = 0;
    bool _failed = false;
};

// The frames of an audio file, counted by reading it through: for a take whose header never
// learnt its length. An error when the file cannot be read at all.
Result<qint64> countAudioFrames(const QString& path);

} // namespace quorvel::audio
