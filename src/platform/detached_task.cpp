/*
 * Defines the logging category under which watchDetached() reports failed tasks.
 */
#include "platform/detached_task.h"

namespace quorvel {

Q_LOGGING_CATEGORY(lcDetached, "quorvel.tasks")

} // namespace quorvel
