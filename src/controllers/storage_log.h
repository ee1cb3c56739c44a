#pragma once
// The log category of local storage and the media cache, and what a storage read that resumes
// after its storage closed gives its caller.
#include <QLoggingCategory>
#include <QString>

namespace quorvel {

Q_DECLARE_LOGGING_CATEGORY(lcStorage)

inline QString storageClosedText() { return QStringLiteral("the storage closed"); }

} // namespace quorvel
