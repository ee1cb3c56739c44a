/*
 * Writes a float WAV front to back and corrects its header at the end. The open call puts down a
 * header for zero frames, each write appends samples and adds to the frame and byte counts, and
 * the finish call builds the header again from those counts and lays it over the first. A write
 * error is kept, so that later writes and the finish fail with the same text.
 */
#include "wav_writer.h"

#include <QtEndian>

namespace quorvel::tool {

namespace {

void put16(QByteArray& out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void put64(QByteArray& out, quint64 value)
{
    const quint64 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&le), 8);
}

} // namespace

WavWriter::WavWriter(const QString& path, int rate, int channels, quint64 riffLimit)
    : _file(path)
    , _rate(rate)
    , _channels(channels)
    , _riffLimit(riffLimit)
{
}

QByteArray WavWriter::_header() const
{
    const bool rf64 = isRf64();
    // Counts all that follows the first 8 bytes: one second of 48 kHz stereo is 384000 data bytes,
    // which gives 384000 + 80 - 8 = 384072.
    const quint64 riffSize = _dataBytes + quint64(kHeaderBytes) - 8;
    QByteArray out;
    out.append(rf64 ? "RF64" : "RIFF");
    put32(out, rf64 ? 0xffffffffu : quint32(riffSize));
    out.append("WAVE");
    // The reserved chunk: ignored by readers of plain WAV, the 64-bit sizes in RF64.
    out.append(rf64 ? "ds64" : "JUNK");
    put32(out, 28);
    if (rf64) {
        put64(out, riffSize);
        put64(out, _dataBytes);
        put64(out, quint64(_frames));
        put32(out, 0); // no table of other chunk sizes
    } else {
        // As long as the three sizes and the count above (8 + 8 + 8 + 4), so the samples start at
        // byte 80 in either form and the final header fits over the first.
        out.append(QByteArray(28, '\0'));
    }
    out.append("fmt ");
    put32(out, 16);
    put16(out, 3); // IEEE float: the render may exceed full scale at the program's default volume
    put16(out, quint16(_channels));
    put32(out, quint32(_rate));
    put32(out, quint32(_rate * _channels * 4));
    put16(out, quint16(_channels * 4));
    put16(out, 32);
    out.append("data");
    put32(out, rf64 ? 0xffffffffu : quint32(_dataBytes));
    return out;
}

Result<void> WavWriter::open()
{
    if (!_file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()));
    const QByteArray header = _header();
    if (_file.write(header) != header.size())
        return fail(QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()));
    return {};
}

Result<void> WavWriter::write(const float* interleaved, qint64 frames)
{
    if (!_error.isEmpty())
        return fail(_error);
    const qint64 bytes = frames * _channels * qint64(sizeof(float));
    if (_file.write(reinterpret_cast<const char*>(interleaved), bytes) != bytes) {
        _error = QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString());
        return fail(_error);
    }
    // Counted only once the whole block is written, as the header takes its sizes from these.
    _frames += frames;
    _dataBytes += quint64(bytes);
    return {};
}

Result<void> WavWriter::finish()
{
    if (!_error.isEmpty()) {
        // Gives up the temporary file, so a file already at the path stays as it was.
        _file.cancelWriting();
        return fail(_error);
    }
    const QByteArray header = _header();
    if (!_file.seek(0) || _file.write(header) != header.size() || !_file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(_file.fileName(), _file.errorString()));
    return {};
}

} // namespace quorvel::tool
