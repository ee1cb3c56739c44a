/*
 * Runs the service's write calls strictly in turn, each awaited before the next starts, and turns
 * their bool or empty answers into the failure texts. The key from createEmptyMovement ties the
 * section write to the movement just appended.
 */
#include "services/movement_writer.h"

namespace quorvel {

QCoro::Task<Result<QString>> writeNewMovement(SanityService& sanity, NewMovement movement, MovementWriteEvents events)
{
    const bool hasDraft = co_await sanity.ensureDraft(movement.scoreId);
    if (!hasDraft)
        co_return fail(QString::fromLatin1(kCreateMovementFailed));
    const std::optional<QString> key
        = co_await sanity.createEmptyMovement(movement.scoreId, movement.movementIndex, movement.title);
    if (!key)
        co_return fail(QString::fromLatin1(kCreateMovementFailed));
    // Called before the section write, so the listener has the key even if a later step fails.
    if (events.movementCreated)
        events.movementCreated(*key);
    const bool written = co_await sanity.updateMovementSections(movement.scoreId, *key, movement.sections, events.progress);
    if (!written)
        co_return fail(QString::fromLatin1(kUpdateSectionsFailed));
    if (movement.publish) {
        const bool published = co_await sanity.publishDraft(movement.scoreId);
        if (!published)
            co_return fail(QString::fromLatin1(kPublishFailed));
    }
    co_return *key;
}

} // namespace quorvel
