/*
 * Converts ISO-8601 text to QDateTime and back, letting the millisecond part choose the written
 * form: 250 gives ".250", 0 gives no fraction.
 */
#include "models/iso_date_time.h"

namespace quorvel {

std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString formatIsoDateTime(const QDateTime& time)
{
    return time.toString(time.time().msec() != 0 ? Qt::ISODateWithMs : Qt::ISODate);
}

} // namespace quorvel
