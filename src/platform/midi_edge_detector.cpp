/*
 * Keeps one down bit per channel and number, separately for notes and control changes, and reports
 * an edge only when a message flips that bit. Program changes keep no state.
 */
#include "platform/midi_edge_detector.h"

#include <algorithm>

namespace quorvel {

MidiEdgeDetector::MidiEdgeDetector(int threshold)
    : _threshold(std::clamp(threshold, 1, 127))
{
}

void MidiEdgeDetector::setThreshold(int threshold)
{
    _threshold.store(std::clamp(threshold, 1, 127), std::memory_order_relaxed);
}

std::size_t MidiEdgeDetector::_slot(const MidiControl& control)
{
    // Channels count from 1, so number 5 on channel 2 lands in slot 133. The caller checks the
    // ranges first.
    return std::size_t(control.channel - 1) * 128 + std::size_t(control.number);
}

MidiEdgeDetector::Edges MidiEdgeDetector::read(const MidiMessage& message)
{
    Edges edges;
    const MidiControl& control = message.control;
    if (control.channel < 1 || control.channel > 16 || control.number < 0 || control.number > 127)
        return edges;
    const std::size_t slot = _slot(control);
    const auto add = [&edges, &control](bool pressed) { edges.edge[edges.count++] = { control, pressed }; };
    switch (control.kind) {
    case MidiControl::Kind::note: {
        const bool pressed = message.value > 0;
        if (pressed != _noteDown.test(slot)) {
            _noteDown.set(slot, pressed);
            add(pressed);
        }
        break;
    }
    case MidiControl::Kind::controlChange: {
        const int threshold = this->threshold();
        // With threshold 64 a press needs 64 or more and a release 47 or less. With threshold 10
        // the floor of 1 still lets value 0 release the pedal.
        const int releaseBelow = std::max(1, threshold - releaseMargin);
        const bool down = _controlDown.test(slot);
        if (!down && message.value >= threshold) {
            _controlDown.set(slot);
            add(true);
        } else if (down && message.value < releaseBelow) {
            _controlDown.reset(slot);
            add(false);
        }
        break;
    }
    case MidiControl::Kind::programChange:
        add(true);
        add(false);
        break;
    }
    return edges;
}

} // namespace quorvel
