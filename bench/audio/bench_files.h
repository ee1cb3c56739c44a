#pragma once
// The benchmark's material: mp3 files made with libmp3lame (stereo, 44.1 kHz, 192 kbps), kept in
// a cache folder so that later runs skip the encoding.
#include <QString>
#include <QStringList>

namespace quorvel::audio::bench {

// Makes (or finds) `count` files of `seconds` each in `folder`, named by `prefix` and number,
// on two threads. Returns their paths.
QStringList makeMp3Files(const QString& folder, const QString& prefix, int count, int seconds);

} // namespace quorvel::audio::bench
