/*
 * Writes the bytes to a temporary file, opens that by name with libmpg123 and reads it in blocks
 * until the decoder reports the end. A failed write, open or read gives nullopt, with no partial
 * samples.
 */
#include "mp3_decode.h"

#include <QTemporaryFile>

#include <mpg123.h>

#include <memory>

namespace quorvel::demo::test {

namespace {

struct HandleCloser {
    void operator()(mpg123_handle* handle) const
    {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

} // namespace

std::optional<std::vector<int16_t>> decodeMp3(const QByteArray& mp3)
{
    QTemporaryFile file;
    if (!file.open() || file.write(mp3) != mp3.size() || !file.flush())
        return std::nullopt;
    file.close();

    int error = MPG123_OK;
    // Declared after the file, so the handle closes before the file is removed.
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &error));
    if (!handle)
        return std::nullopt;
    mpg123_param(handle.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    mpg123_format_none(handle.get());
    mpg123_format(handle.get(), 48000, MPG123_MONO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(handle.get(), file.fileName().toLocal8Bit().constData()) != MPG123_OK)
        return std::nullopt;

    std::vector<int16_t> samples;
    std::vector<unsigned char> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        const auto* pcm = reinterpret_cast<const int16_t*>(buffer.data());
        // done counts bytes, so 16384 of them are 8192 samples. They are kept before the status is
        // looked at, as the last block can come with MPG123_DONE.
        samples.insert(samples.end(), pcm, pcm + done / 2);
        if (status == MPG123_DONE)
            return samples;
        if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
            return std::nullopt;
    }
}

} // namespace quorvel::demo::test
