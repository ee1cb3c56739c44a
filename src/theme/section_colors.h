#pragma once
// The meaning of colour on the practice screen: the playback holder reports whether the current
// section will go on into the next one by itself, and this turns that into green or red.
#include "theme/constants.h"

namespace quorvel {

inline QColor sectionFlowColor(bool continuesByItself)
{
    return continuesByItself ? greenColor : redColor;
}

} // namespace quorvel
