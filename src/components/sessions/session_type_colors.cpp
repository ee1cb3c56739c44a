/*
 * Maps each kind of session to its fixed set of three colours.
 */
#include "components/sessions/session_type_colors.h"

#include "theme/constants.h"

namespace quorvel {

SessionTypeColors sessionTypeColors(SessionType type)
{
    switch (type) {
    case SessionType::practice:
        return { QColor::fromRgba(0xFF132E1A), QColor::fromRgba(0xFF22C55E), greenColor };
    case SessionType::performance:
        return { QColor::fromRgba(0xFF451524), QColor::fromRgba(0xFFF87171), redColor };
    }
    // Reached only by a value outside the enum's named kinds; the colours are then invalid.
    return {};
}

} // namespace quorvel
