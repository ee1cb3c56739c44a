/*
 * Maps a session kind to its button background, accent and chip colours in one switch, so that
 * button and list agree.
 */
#include "components/sessions/session_type_colors.h"

#include "theme/constants.h"
#include "theme/kit_colors.h"

namespace quorvel {

SessionTypeColors sessionTypeColors(SessionType type)
{
    switch (type) {
    case SessionType::practice:
        return { KitColors::practiceBackground, KitColors::green500, greenColor };
    case SessionType::performance:
        return { KitColors::performanceBackground, KitColors::red400, redColor };
    }
    // Reached only by a value outside the two kinds; the colours are then invalid QColors.
    return {};
}

} // namespace quorvel
