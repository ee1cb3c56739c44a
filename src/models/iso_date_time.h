#pragma once
// ISO-8601 date-time text as the content service writes "_updatedAt". Milliseconds are written
// only when the time has any, so that a delivered "2024-05-01T09:30:00Z" comes back unchanged
// and a time read with milliseconds keeps them; the zone (Z, an offset, or none) is kept as read.
#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvel {

// Absent when the text is not an ISO-8601 date-time.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
QString formatIsoDateTime(const QDateTime& time);

} // namespace quorvel
