#pragma once
// The kinds of saved session, with their stored names and display names.
#include <QString>

#include <optional>

namespace quorvel {

enum class SessionType { practice, performance };

// "practice", "performance".
QString sessionTypeName(SessionType type);
// "Practice", "Performance".
QString sessionTypeDisplayName(SessionType type);
// The type whose name equals text exactly; absent otherwise.
std::optional<SessionType> sessionTypeFromName(const QString& text);

} // namespace quorvel
