/*
 * Maps session kinds to stored names and back; display names and the reverse lookup both build on
 * sessionTypeName(), so they follow its spelling.
 */
#include "models/session_type.h"

namespace quorvel {

QString sessionTypeName(SessionType type)
{
    return type == SessionType::performance ? QStringLiteral("performance") : QStringLiteral("practice");
}

QString sessionTypeDisplayName(SessionType type)
{
    QString name = sessionTypeName(type);
    name[0] = name[0].toUpper();
    return name;
}

std::optional<SessionType> sessionTypeFromName(const QString& text)
{
    // Case counts: "Practice" finds nothing.
    for (SessionType type : { SessionType::practice, SessionType::performance }) {
        if (sessionTypeName(type) == text)
            return type;
    }
    return std::nullopt;
}

} // namespace quorvel
