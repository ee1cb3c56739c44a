/*
 * Fits a stored tuning into range and converts times between the recording and what is heard,
 * rounded to whole milliseconds.
 */
#include "models/tuning.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

Tuning Tuning::fitted(double hz)
{
    // Checked first because clamp would pass NaN on to lround; an infinity becomes 440 too, not a
    // bound.
    if (!std::isfinite(hz))
        return {};
    return { int(std::lround(std::clamp(hz, double(kLowestHz), double(kHighestHz)))) };
}

qint64 Tuning::heardMs(qint64 recordedMs) const
{
    if (isRecorded() || hz <= 0)
        return recordedMs;
    // At 442 Hz, 60000 ms of the recording are heard as 59729 ms.
    return std::llround(double(recordedMs) * kRecordedHz / double(hz));
}

qint64 Tuning::recordedMs(qint64 heardMs) const
{
    if (isRecorded() || hz <= 0)
        return heardMs;
    return std::llround(double(heardMs) * double(hz) / kRecordedHz);
}

QString Tuning::label() const
{
    return QStringLiteral("A = %1 Hz").arg(hz);
}

} // namespace quorvel
