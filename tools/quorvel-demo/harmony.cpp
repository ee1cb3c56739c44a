/*
 * Parses a degree symbol from the outside in: a leading flat, then one suffix, then a numeral
 * whose first letter's case picks the third.
 */
#include "harmony.h"

#include <array>

namespace quorvel::demo {

namespace {

constexpr std::array<int, 7> kMajorScale { 0, 2, 4, 5, 7, 9, 11 };

std::optional<int> numeralIndex(const QString& upper)
{
    static const std::array<const char*, 7> numerals { "I", "II", "III", "IV", "V", "VI", "VII" };
    for (int i = 0; i < 7; ++i) {
        if (upper == numerals[i])
            return i;
    }
    return std::nullopt;
}

} // namespace

std::optional<Chord> chordOf(int tonic, const QString& symbol)
{
    QString rest = symbol;
    int shift = 0;
    if (rest.startsWith('b')) {
        shift = -1;
        rest.remove(0, 1);
    }
    QString suffix;
    for (const char* s : { "sus4", "7", "o" }) {
        if (rest.endsWith(s)) {
            suffix = s;
            rest.chop(suffix.size());
            break;
        }
    }
    const auto index = numeralIndex(rest.toUpper());
    if (!index || rest.isEmpty())
        return std::nullopt;
    const bool major = rest.at(0).isUpper();

    Chord chord;
    // Adding 12 before the second modulo keeps the root within 0 to 11: "bI" with tonic 0 sums to
    // -1 and becomes 11.
    chord.root = ((tonic + kMajorScale[*index] + shift) % 12 + 12) % 12;
    if (suffix == "o")
        chord.intervals = { 0, 3, 6 };
    else if (suffix == "sus4")
        chord.intervals = { 0, 5, 7 };
    else if (major)
        chord.intervals = { 0, 4, 7 };
    else
        chord.intervals = { 0, 3, 7 };
    // The seventh goes on top of the triad chosen above, so "V7" gives 0, 4, 7, 10.
    if (suffix == "7")
        chord.intervals.push_back(10);
    return chord;
}

int pitchAtOrAbove(int pc, int floor)
{
    // For pc 0 and floor 55, -55 % 12 is -7, which becomes offset 5 and pitch 60.
    const int offset = ((pc - floor) % 12 + 12) % 12;
    return floor + offset;
}

} // namespace quorvel::demo
