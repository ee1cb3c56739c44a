#pragma once
// Turns one port's messages into pedal presses and releases, on the thread that receives them,
// so that a continuous controller sweeping 0 to 127 and back sends the window one press and one
// release instead of 256 messages. A control change is pressed from the threshold up and
// released again only below the threshold less a margin, so that a pedal resting near the
// threshold does not flutter. A note is pressed by a note-on with a velocity and released by a
// note-off or a note-on of velocity 0; a program change is a press and an immediate release.
// A press of what is already down and a release of what is up are dropped.
//
// One detector serves one port and is used by one thread at a time; only the threshold may be
// changed from another thread.
#include "platform/midi_message.h"

#include <atomic>
#include <bitset>

namespace quorvel {

class MidiEdgeDetector {
public:
    static constexpr int defaultThreshold = 64;
    // A control change pressed at the threshold is released below the threshold less this.
    static constexpr int releaseMargin = 16;

    explicit MidiEdgeDetector(int threshold = defaultThreshold);

    // The value (1 to 127) from which a control change counts as pressed; kept within range.
    void setThreshold(int threshold);
    int threshold() const { return _threshold.load(std::memory_order_relaxed); }

    // The edges the message makes, in order: none, one, or two for a program change.
    struct Edges {
        MidiPedalEdge edge[2];
        int count = 0;
    };
    Edges read(const MidiMessage& message);

private:
    static std::size_t _slot(const MidiControl& control);

    std::atomic<int> _threshold;
    std::bitset<16 * 128> _noteDown;
    std::bitset<16 * 128> _controlDown;
};

} // namespace quorvel
