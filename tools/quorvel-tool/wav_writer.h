#pragma once
// Streams 32-bit float frames into a WAV file as they are rendered, so that a run of any length
// holds no more than one block of audio in memory. The header reserves room for the 64-bit sizes
// of RF64 (EBU Tech 3306, a "JUNK" chunk that becomes "ds64"): a file whose data stays within the
// 32-bit sizes of RIFF is a plain WAV, a larger one is written as RF64 instead of wrapping its
// sizes. The file appears only when finish() succeeds.
#include "models/result.h"

#include <QSaveFile>
#include <QString>

namespace quorvel::tool {

class WavWriter {
public:
    // `riffLimit` is the largest RIFF size a plain WAV may have; tests make it small.
    WavWriter(const QString& path, int rate, int channels, quint64 riffLimit = 0xffffffffu);

    Result<void> open();
    Result<void> write(const float* interleaved, qint64 frames);
    // Writes the sizes into the header and replaces any earlier file.
    Result<void> finish();

    qint64 frames() const { return _frames; }
    bool isRf64() const { return _dataBytes + kHeaderBytes - 8 > _riffLimit; }

    // "RIFF" + size + "WAVE", "JUNK" of 28 bytes, "fmt " of 16 bytes, "data" + size.
    static constexpr qint64 kHeaderBytes = 12 + 36 + 24 + 8;

private:
    QByteArray _header() const;

    QSaveFile _file;
    int _rate;
    int _channels;
    quint64 _riffLimit;
    qint64 _frames = 0;
    quint64 _dataBytes = 0;
    QString _error;
};

} // namespace quorvel::tool
