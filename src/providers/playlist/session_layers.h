#pragma once
// What a saved session says of the accompaniment stems: whether they were heard instead of the
// full mix, and the mixer's level of each group.
#include "models/score_user_prefs.h"

#include <QList>

#include <optional>

namespace quorvel {

struct SessionLayers {
    // None for a session saved before the switch was kept: the switch stays as it is.
    std::optional<bool> enabled;
    // Empty when the session has no layered section: the levels come from the section files.
    QList<Layer> levels;
};

} // namespace quorvel
