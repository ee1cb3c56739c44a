/*
 * Defines the one category object that the storage sources log through.
 */
#include "controllers/storage_log.h"

namespace quorvel {

Q_LOGGING_CATEGORY(lcStorage, "quorvel.storage")

} // namespace quorvel
