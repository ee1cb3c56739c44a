/*
 * Counts a negative duration as zero and drops part seconds before splitting the rest: 125,999 ms
 * gives 125 seconds, written 02:05.
 */
#include "components/practice/convert_duration.h"

namespace quorvel {

QString convertDuration(std::chrono::milliseconds duration)
{
    const qint64 totalSeconds = std::max<qint64>(duration.count(), 0) / 1000;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace quorvel
