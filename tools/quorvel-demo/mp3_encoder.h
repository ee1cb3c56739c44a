// Encodes mono 16-bit samples into an mp3 with libmp3lame, including the LAME/Xing header that
// tells gapless decoders the encoder delay and padding, so they give back exactly the input
// length. The same samples and settings always give the same bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

namespace quorvel::demo {

struct Mp3Settings {
    int sampleRate = 48000;
    int kilobitsPerSecond = 64;
    // libmp3lame's algorithm quality, 0 (best, slowest) to 9 (worst, fastest).
    int quality = 7;
};

struct EncodeError {
    QString message;
};

std::variant<QByteArray, EncodeError> encodeMp3(std::span<const int16_t> samples, const Mp3Settings& settings);

} // namespace quorvel::demo
