#pragma once
// The short fade a voice gets where it would otherwise jump: in when it starts (or lands after a
// seek) on a sample that is not silent, out when it is stopped or seeks away. A waveform that
// begins or ends on a step clicks across the whole spectrum; a half cosine over kFrames frames
// (about 5 ms) is too short to hear as a fade, and at the demo concerto's joins it leaves less
// above 17.5 kHz than the music itself has (half as long a fade leaves up to 10 dB more).
//
// A crossfade between two voices (one recording handing over to another on a beat) uses the
// equal-power shape instead, over a length the caller chooses: sin(pi/2 x) in, cos(pi/2 x) out.
// The two gains' squares sum to one at every frame, so two signals that are not in phase (two
// recordings at different tempos) keep their loudness through the hand-over, where the half
// cosine, whose gains sum to one, dips by 3 dB in the middle.
//
// Used by the mixer on the audio thread: no allocation, no state but an index, a length, a shape
// and a direction.
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel::audio {

namespace fade_levels {

// (1 - cos(pi * x)) / 2 for x in [0, 1], by its Taylor series, so that the table is made by the
// compiler and the audio thread never meets a first-use guard.
constexpr float halfCosine(double x)
{
    const double angle = 3.14159265358979323846 * x;
    double term = 1.0;
    double cosine = 1.0;
    for (int n = 1; n < 24; ++n) {
        term *= -angle * angle / double((2 * n - 1) * (2 * n));
        cosine += term;
    }
    return float(0.5 - 0.5 * cosine);
}

template <int Frames>
constexpr std::array<float, Frames + 1> table()
{
    std::array<float, Frames + 1> levels {};
    for (int i = 0; i <= Frames; ++i)
        levels[size_t(i)] = halfCosine(double(i) / Frames);
    return levels;
}

} // namespace fade_levels

class Fade {
public:
    static constexpr int kFrames = 256;
    // A first sample below this (about -60 dB) starts from silence and needs no fade in.
    static constexpr float kSilentLevel = 1.0f / 1024.0f;

    enum class Direction : quint8 { none, in, out };
    enum class Shape : quint8 { halfCosine, equalPower };

    // Full level, no fade running.
    Fade() = default;

    static Fade fadingIn() { return Fade(0, kFrames, Shape::halfCosine, Direction::in); }
    // An equal-power fade in from silence over `frames` frames (at least one).
    static Fade equalPowerIn(int frames)
    {
        const int length = std::max(frames, 1);
        return Fade(0, length, Shape::equalPower, Direction::in);
    }

    Direction direction() const { return _direction; }
    bool isRunning() const { return _direction != Direction::none; }
    // A fade out that has reached silence.
    bool isSilent() const { return _direction == Direction::out && _index == 0; }

    // Turns round from wherever the fade is, so the level never jumps.
    void fadeOut() { _direction = Direction::out; }
    void fadeIn() { _direction = _index < _length ? Direction::in : Direction::none; }
    // Starts an equal-power fade out over `frames` frames, from the level the fade is at (full
    // level when none runs).
    void equalPowerOut(int frames)
    {
        const int length = std::max(frames, 1);
        _index = _shape == Shape::equalPower && _length == length ? _index
                                                                   : int(std::lround(double(_index) * length / _length));
        _length = length;
        _shape = Shape::equalPower;
        _direction = Direction::out;
    }

    // The level of the next frame, advancing the fade by one frame.
    float next()
    {
        if (_direction == Direction::in) {
            ++_index;
            if (_index >= _length) {
                _index = _length;
                _direction = Direction::none;
            }
        } else if (_direction == Direction::out && _index > 0) {
            --_index;
        }
        if (_shape == Shape::halfCosine)
            return table()[size_t(_index)];
        return float(std::sin(1.57079632679489661923 * double(_index) / double(_length)));
    }

private:
    Fade(int index, int length, Shape shape, Direction direction)
        : _index(index), _length(length), _shape(shape), _direction(direction) { }

    // table()[i] = (1 - cos(pi * i / kFrames)) / 2: 0 at i = 0, 1 at kFrames.
    static const std::array<float, kFrames + 1>& table();

    int _index = kFrames;
    // Frames from silence to full level; kFrames for the half cosine, whose table has that many.
    int _length = kFrames;
    Shape _shape = Shape::halfCosine;
    Direction _direction = Direction::none;
};

inline const std::array<float, Fade::kFrames + 1>& Fade::table()
{
    static constexpr std::array<float, kFrames + 1> levels = fade_levels::table<kFrames>();
    return levels;
}

} // namespace quorvel::audio
