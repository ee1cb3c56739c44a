#include "audio/signal_extension.h"

#include <algorithm>
#include <cmath>

namespace quorvel::audio {

void SignalExtension::before(const float* frames, qint64 available, float* out, qint64 count)
{
    const int n = int(std::min<qint64>(available, kFitFrames));
    for (int c = 0; c < 2; ++c) {
        // Backwards in time: the first frame last, so that predicting forwards runs into the past.
        for (int i = 0; i < n; ++i)
            _x[size_t(i)] = frames[2 * (n - 1 - i) + c];
        _continue(n, out + 2 * (count - 1) + c, -2, count);
    }
}

void SignalExtension::after(const float* frames, qint64 available, float* out, qint64 count)
{
    const int n = int(std::min<qint64>(available, kFitFrames));
    const float* last = frames + 2 * (available - n);
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i)
            _x[size_t(i)] = last[2 * i + c];
        _continue(n, out + c, 2, count);
    }
}

// A signal too short or too quiet to fit continues as silence.
void SignalExtension::_continue(int n, float* out, qint64 stride, qint64 count)
{
    const int order = std::min(kOrder, n / 2);
    double energy = 0.0;
    double loudest = 0.0;
    for (int i = 0; i < n; ++i) {
        energy += _x[size_t(i)] * _x[size_t(i)];
        loudest = std::max(loudest, std::abs(_x[size_t(i)]));
    }
    _a.fill(0.0);
    _a[0] = 1.0;
    if (order < 1 || energy < 1e-18 * n) {
        for (qint64 k = 0; k < count; ++k)
            out[k * stride] = 0.0f;
        return;
    }

    // Burg's method: reflection coefficients from the forward and backward prediction errors;
    // the predictor it yields is always stable, so a continuation never grows without bound.
    for (int i = 0; i < n; ++i)
        _forward[size_t(i)] = _backward[size_t(i)] = _x[size_t(i)];
    double denominator = 2.0 * energy - _x[0] * _x[0] - _x[size_t(n - 1)] * _x[size_t(n - 1)];
    for (int k = 0; k < order && denominator > 0.0; ++k) {
        double mu = 0.0;
        for (int i = 0; i <= n - k - 2; ++i)
            mu += _forward[size_t(i + k + 1)] * _backward[size_t(i)];
        mu *= -2.0 / denominator;
        for (int i = 0; i <= (k + 1) / 2; ++i) {
            const double low = _a[size_t(i)] + mu * _a[size_t(k + 1 - i)];
            const double high = _a[size_t(k + 1 - i)] + mu * _a[size_t(i)];
            _a[size_t(i)] = low;
            _a[size_t(k + 1 - i)] = high;
        }
        for (int i = 0; i <= n - k - 2; ++i) {
            const double forward = _forward[size_t(i + k + 1)] + mu * _backward[size_t(i)];
            const double backward = _backward[size_t(i)] + mu * _forward[size_t(i + k + 1)];
            _forward[size_t(i + k + 1)] = forward;
            _backward[size_t(i)] = backward;
        }
        denominator = (1.0 - mu * mu) * denominator - _forward[size_t(k + 1)] * _forward[size_t(k + 1)]
            - _backward[size_t(n - k - 2)] * _backward[size_t(n - k - 2)];
    }

    // The last `order` samples seed the prediction; _recent[0] is the newest.
    for (int i = 0; i < order; ++i)
        _recent[size_t(i)] = _x[size_t(n - 1 - i)];
    const double limit = 2.0 * loudest;
    for (qint64 k = 0; k < count; ++k) {
        double next = 0.0;
        for (int i = 1; i <= order; ++i)
            next -= _a[size_t(i)] * _recent[size_t(i - 1)];
        next = std::clamp(std::isfinite(next) ? next : 0.0, -limit, limit);
        for (int i = order - 1; i > 0; --i)
            _recent[size_t(i)] = _recent[size_t(i - 1)];
        _recent[0] = next;
        out[k * stride] = float(next);
    }
}

} // namespace quorvel::audio
