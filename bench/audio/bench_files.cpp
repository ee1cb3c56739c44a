/*
 * Builds a list of mp3 paths and makes the files that are missing. Two threads, the caller's and a
 * helper, draw indexes from one shared counter; whichever gets an index synthesises that file's
 * sound, encodes it in memory and saves it. The paths come back in index order, whoever encoded
 * them.
 */
#include "bench_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <lame/lame.h>

#include <atomic>
#include <cstring>
#include <cmath>
#include <thread>
#include <vector>

namespace quorvel::audio::bench {

namespace {

constexpr int kRate = 44100;

// A few partials and some noise, different for every file, so the encoder does real work.
void encode(const QString& path, int seed, int seconds)
{
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);
    lame_init_params(lame);
    const int chunk = kRate;
    std::vector<float> pcm(size_t(chunk) * 2);
    std::vector<unsigned char> out(size_t(chunk) * 5 / 4 + 7200);
    QByteArray bytes;
    quint32 noise = quint32(seed) * 2654435761u + 1;
    const double base = 110.0 + 7.0 * seed;
    for (int second = 0; second < seconds; ++second) {
        for (int i = 0; i < chunk; ++i) {
            const double t = double(second * chunk + i) / kRate;
            noise = noise * 1664525u + 1013904223u;
            const float n = (float(noise >> 9) / 8388608.0f - 1.0f) * 0.03f;
            // The swell runs from 0.2 to 1.0, so the left channel stays within about 0.37 + 0.03
            // and cannot clip.
            const float swell = float(0.6 + 0.4 * std::sin(t * 0.5 + seed));
            pcm[size_t(2 * i)] = swell * float(0.25 * std::sin(2 * M_PI * base * t) + 0.12 * std::sin(2 * M_PI * base * 2.01 * t)) + n;
            pcm[size_t(2 * i + 1)] = swell * float(0.25 * std::sin(2 * M_PI * base * 1.5 * t + 0.3)) + n;
        }
        const int n = lame_encode_buffer_interleaved_ieee_float(lame, pcm.data(), chunk, out.data(), int(out.size()));
        bytes.append(reinterpret_cast<const char*>(out.data()), n);
    }
    const int n = lame_encode_flush(lame, out.data(), int(out.size()));
    bytes.append(reinterpret_cast<const char*>(out.data()), n);
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
    // LAME reserved the first frame for this tag, whose frame count and padding are known only
    // after the flush.
    std::memcpy(bytes.data(), tag, tagSize);
    lame_close(lame);
    // The file takes its final name only on commit, so an interrupted run leaves no half-written
    // file for the exists check to accept.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

} // namespace

// A file is reused by name alone, as in section_007_180s.mp3, so changed sound or encoder settings
// need new names or an emptied folder.
QStringList makeMp3Files(const QString& folder, const QString& prefix, int count, int seconds)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QDir(folder).filePath(QStringLiteral("%1_%2_%3s.mp3").arg(prefix).arg(i, 3, 10, QChar('0')).arg(seconds));
    std::atomic<int> next { 0 };
    auto work = [&] {
        for (int i; (i = next++) < count;) {
            if (!QFile::exists(paths[i]))
                encode(paths[i], prefix.size() * 1000 + i, seconds);
        }
    };
    std::thread helper(work);
    work();
    // The helper uses this function's locals, so it must end before they go.
    helper.join();
    return paths;
}

} // namespace quorvel::audio::bench
