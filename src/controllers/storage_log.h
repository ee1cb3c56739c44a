#pragma once
// The log category of local storage and the media cache.
#include <QLoggingCategory>

namespace quorvel {

Q_DECLARE_LOGGING_CATEGORY(lcStorage)

} // namespace quorvel
