#pragma once
// The colours of the two kinds of session, shared by the kind buttons of the sessions dialog and
// the chips of its list: practice in greens, performance in reds.
#include "models/session_type.h"

#include <QColor>

namespace quorvel {

struct SessionTypeColors {
    // Behind the kind's button while it is selected.
    QColor selectedBackground;
    // Text and outline of the selected button.
    QColor accent;
    // The chip that names the kind in the list.
    QColor chip;
};

SessionTypeColors sessionTypeColors(SessionType type);

} // namespace quorvel
