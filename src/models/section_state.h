#pragma once
// What the current section will do at its marker, as the playback holder reports it. The theme
// turns it into the colour that tints the practice screen.
namespace quorvel {

enum class SectionState {
    // The section has a marker and its auto-continue is not switched off.
    continuesByItself,
    // Anything else, also when there is no current section.
    stops,
};

} // namespace quorvel
