#pragma once
// Audio files as the tests read them, through libsndfile: every frame of the first channel, or
// the mean of the first two (what a mono input hears of a stereo output). Empty when the file
// cannot be read.
#include <QFile>
#include <QString>

#include <sndfile.h>

#include <vector>

namespace quorvel::test {

enum class Channels { first, mean };

inline std::vector<float> readFrames(const QString& path, Channels channels = Channels::first)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    std::vector<float> out;
    if (!file)
        return out;
    const bool mean = channels == Channels::mean && info.channels > 1;
    std::vector<float> buffer(size_t(4096) * size_t(info.channels));
    for (sf_count_t n; (n = sf_readf_float(file, buffer.data(), 4096)) > 0;) {
        for (sf_count_t i = 0; i < n; ++i) {
            const float* frame = buffer.data() + i * info.channels;
            out.push_back(mean ? 0.5f * (frame[0] + frame[1]) : frame[0]);
        }
    }
    sf_close(file);
    return out;
}

} // namespace quorvel::test
