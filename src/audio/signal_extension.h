#pragma once
// Continues a stretch of stereo audio beyond one of its ends by linear prediction (Burg's
// method), so that a resampler started or stopped there sees the signal carry on instead of a
// cliff into silence. A tone continues as a tone; noise and silence fade out. Its buffers are
// its own, so it allocates nothing once built.
#include <QtGlobal>

#include <array>

namespace quorvel::audio {

class SignalExtension {
public:
    static constexpr int kOrder = 32;
    static constexpr int kFitFrames = 1024;

    // `frames` holds the first `available` frames of a signal; writes the `count` frames that
    // would precede them into `out`, in time order.
    void before(const float* frames, qint64 available, float* out, qint64 count);
    // `frames` holds the last `available` frames of a signal; writes the `count` frames that
    // would follow them into `out`.
    void after(const float* frames, qint64 available, float* out, qint64 count);

private:
    // Fits a predictor to _x[0, n) and writes `count` predicted samples to out[0], out[stride],
    // out[2 * stride] and so on.
    void _continue(int n, float* out, qint64 stride, qint64 count);

    std::array<double, kFitFrames> _x {};
    std::array<double, kFitFrames> _forward {};
    std::array<double, kFitFrames> _backward {};
    std::array<double, kOrder + 1> _a {};
    std::array<double, kOrder> _recent {};
};

} // namespace quorvel::audio
