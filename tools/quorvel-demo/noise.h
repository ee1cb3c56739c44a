// A small pseudo-random generator with a fixed algorithm (xorshift32), so that the demo's noise
// and melodic choices come out the same on every machine and every run.
#pragma once

#include <cstdint>

namespace quorvel::demo {

class Random {
public:
    explicit Random(uint32_t seed) : _state(seed * 2654435761u + 0x9e3779b9u) { if (_state == 0) _state = 1; }

    uint32_t next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // A whole number from 0 to bound - 1.
    uint32_t below(uint32_t bound) { return next() % bound; }
    // A real number from -1 to 1.
    float bipolar() { return static_cast<float>(next()) / 2147483648.0f - 1.0f; }

private:
    uint32_t _state;
};

} // namespace quorvel::demo
