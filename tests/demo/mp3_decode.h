// Decodes an mp3 the way the program's engine does (libmpg123 with gapless decoding), so that
// the tests see exactly the samples a player gets.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::demo::test {

std::optional<std::vector<int16_t>> decodeMp3(const QByteArray& mp3);

} // namespace quorvel::demo::test
