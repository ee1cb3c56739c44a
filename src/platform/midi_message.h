#pragma once
// The MIDI messages a foot controller sends, as far as a pedal can be made of them: a note, a
// control change or a program change on one channel. Everything else a device sends (clock,
// active sensing, system exclusive, pitch bend...) is not a pedal and reads as nothing.
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace quorvel {

// One control of a MIDI device that a pedal can be: a note, a controller number, or the
// program change of a channel (the program number being the control).
struct MidiControl {
    enum class Kind { note, controlChange, programChange };
    Kind kind = Kind::note;
    int channel = 1; // 1 to 16, as musicians count them
    int number = 0;  // 0 to 127: the note, the controller or the program

    friend bool operator==(const MidiControl&, const MidiControl&) = default;
    friend auto operator<=>(const MidiControl&, const MidiControl&) = default;

    // "note 60 on channel 1", "CC 64 on channel 10", "program 5 on channel 1": for the log and
    // for a person choosing a pedal.
    QString describe() const;
};

// One message of a control with its value: the velocity of a note (0 for a note-off), the
// value of a control change (0 to 127), 0 for a program change.
struct MidiMessage {
    MidiControl control;
    int value = 0;

    friend bool operator==(const MidiMessage&, const MidiMessage&) = default;
};

// A pedal pressed or released. A program change has no release of its own: it reads as a press
// followed at once by a release.
struct MidiPedalEdge {
    MidiControl control;
    bool pressed = false;

    friend bool operator==(const MidiPedalEdge&, const MidiPedalEdge&) = default;
};

// Reads one complete message as RtMidi delivers it (status byte first; running status is
// already resolved). Anything but a note-on, note-off, control change or program change, and
// any message of the wrong length or with data bytes above 127, reads as nothing.
std::optional<MidiMessage> readMidiMessage(const unsigned char* bytes, std::size_t size);

} // namespace quorvel
