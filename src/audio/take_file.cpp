/*
 * Encodes a take to FLAC through libsndfile, which reaches the bytes only by callbacks into a
 * WritableFile, here a POSIX descriptor. Frames pass from the writer to the encoder, then through
 * fileWrite() to the descriptor, with a sync at intervals. Errors come back in two parts:
 * libsndfile sees only a short count, while the file object keeps the text for the writer to
 * fetch. The writer owns both ends, and the encoder has to be closed before the file under it.
 * Apart from that, a reader counts the frames of a file by decoding it.
 */
#include "audio/take_file.h"

#include <sndfile.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace quorvel::audio {

namespace {

// A take is synced to the disk after this many seconds of audio.
constexpr qint64 kSyncSeconds = 2;

// An exhausted quota stops a recording just as a full disk does, so both get one text.
QString systemError(int code)
{
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral("the disk is full");
    return QString::fromLocal8Bit(std::strerror(code));
}

class PosixFile final : public WritableFile {
public:
    explicit PosixFile(int fd) : _fd(fd) { }
    ~PosixFile() override { (void)close(); }

    // Loops because write(2) may take only part: with 100 bytes asked and 60 taken, the next call
    // starts at byte 60 for the other 40. A call interrupted by a signal is repeated.
    Result<qint64> write(const void* data, qint64 count) override
    {
        const char* bytes = static_cast<const char*>(data);
        qint64 done = 0;
        while (done < count) {
            const ssize_t n = ::write(_fd, bytes + done, size_t(count - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A return of 0 sets no errno, so it is reported as a full disk.
                _error = systemError(n < 0 ? errno : ENOSPC);
                return fail(_error);
            }
            done += n;
        }
        return done;
    }
    qint64 seek(qint64 offset, int whence) override { return qint64(::lseek(_fd, off_t(offset), whence)); }
    qint64 tell() const override { return qint64(::lseek(_fd, 0, SEEK_CUR)); }
    // Found by seeking to the end, so the old offset is put back; otherwise the next write would
    // land at the end.
    qint64 length() const override
    {
        const off_t here = ::lseek(_fd, 0, SEEK_CUR);
        const off_t end = ::lseek(_fd, 0, SEEK_END);
        ::lseek(_fd, here, SEEK_SET);
        return qint64(end);
    }
    qint64 read(void* data, qint64 count) override
    {
        const ssize_t n = ::read(_fd, data, size_t(count));
        return n < 0 ? 0 : qint64(n);
    }
    Result<void> sync() override
    {
        if (::fdatasync(_fd) != 0) {
            _error = systemError(errno);
            return fail(_error);
        }
        return {};
    }
    Result<void> close() override
    {
        if (_fd < 0)
            return {};
        // Given up before the call, so that a second close(), such as the destructor's, does
        // nothing and cannot hit a descriptor number handed out again.
        const int fd = std::exchange(_fd, -1);
        if (::close(fd) != 0) {
            _error = systemError(errno);
            return fail(_error);
        }
        return {};
    }
    QString lastError() const override { return _error; }

private:
    int _fd;
    QString _error;
};

sf_count_t fileLength(void* user) { return static_cast<WritableFile*>(user)->length(); }
sf_count_t fileSeek(sf_count_t offset, int whence, void* user) { return static_cast<WritableFile*>(user)->seek(offset, whence); }
sf_count_t fileRead(void* data, sf_count_t count, void* user) { return static_cast<WritableFile*>(user)->read(data, count); }
sf_count_t fileWrite(const void* data, sf_count_t count, void* user)
{
    // The callback can return only a count, so a failure becomes 0 and its text waits in
    // lastError().
    const Result<qint64> written = static_cast<WritableFile*>(user)->write(data, count);
    return written ? *written : 0;
}
sf_count_t fileTell(void* user) { return static_cast<WritableFile*>(user)->tell(); }

} // namespace

Result<std::unique_ptr<WritableFile>> createWritableFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(QStringLiteral("cannot create %1: %2").arg(path, systemError(errno)));
    return std::unique_ptr<WritableFile>(std::make_unique<PosixFile>(fd));
}

Result<std::unique_ptr<FlacTakeWriter>> FlacTakeWriter::open(std::unique_ptr<WritableFile> file, int rate, int channels)
{
    std::unique_ptr<FlacTakeWriter> writer(new FlacTakeWriter);
    writer->_file = std::move(file);
    writer->_rate = rate;
    SF_VIRTUAL_IO io { fileLength, fileSeek, fileRead, fileWrite, fileTell };
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    // libsndfile keeps this raw pointer for its callbacks, so _file must outlive _sndfile.
    writer->_sndfile = sf_open_virtual(&io, SFM_WRITE, &info, writer->_file.get());
    if (!writer->_sndfile)
        return fail(writer->_failure(QString::fromUtf8(sf_strerror(nullptr))));
    // Samples beyond full scale are clipped rather than wrapped round.
    sf_command(writer->_sndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return writer;
}

FlacTakeWriter::~FlacTakeWriter()
{
    (void)finish();
}

// Prefers the file's own error, which names the cause, to libsndfile's general text.
QString FlacTakeWriter::_failure(const QString& what) const
{
    const QString cause = _file ? _file->lastError() : QString();
    return cause.isEmpty() ? what : cause;
}

Result<void> FlacTakeWriter::write(const float* frames, qint64 count)
{
    // One failure is final: later writes are refused, and finish() still reports it.
    if (!_sndfile || _failed)
        return fail(QStringLiteral("the take file is closed"));
    const sf_count_t written = sf_writef_float(_sndfile, frames, count);
    if (written != count) {
        _failed = true;
        return fail(_failure(QString::fromUtf8(sf_strerror(_sndfile))));
    }
    _frames += count;
    // At 48000 Hz this syncs once 96000 frames have come in since the last sync.
    if (_frames - _syncedAt >= kSyncSeconds * _rate) {
        _syncedAt = _frames;
        if (const Result<void> synced = _file->sync(); !synced) {
            _failed = true;
            return synced;
        }
    }
    return {};
}

Result<void> FlacTakeWriter::finish()
{
    if (!_sndfile)
        return {};
    // Closing flushes the encoder and writes the length into the header.
    const int closed = sf_close(std::exchange(_sndfile, nullptr));
    // Synced only after sf_close(), whose last writes must reach the disk too, and before the
    // descriptor goes. The file is closed whatever failed earlier; the checks below then report
    // the earliest failure.
    Result<void> synced = _file->sync();
    const Result<void> released = _file->close();
    if (_failed)
        return fail(_failure(QStringLiteral("the take file could not be written")));
    if (closed != 0)
        return fail(_failure(QString::fromUtf8(sf_error_number(closed))));
    if (!synced)
        return synced;
    return released;
}

Result<qint64> countAudioFrames(const QString& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return fail(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr))));
    std::vector<float> buffer(size_t(4096) * size_t(std::max(info.channels, 1)));
    qint64 frames = 0;
    for (sf_count_t n; (n = sf_readf_float(file, buffer.data(), 4096)) > 0;)
        frames += n;
    sf_close(file);
    return frames;
}

} // namespace quorvel::audio
