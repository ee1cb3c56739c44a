/*
 * Turns raw bytes into a control and its value, or into nothing when a check on them fails, and
 * words a control for people to read.
 */
#include "platform/midi_message.h"

namespace quorvel {

QString MidiControl::describe() const
{
    QString what;
    switch (kind) {
    case Kind::note:
        what = QStringLiteral("note %1");
        break;
    case Kind::controlChange:
        what = QStringLiteral("CC %1");
        break;
    case Kind::programChange:
        what = QStringLiteral("program %1");
        break;
    }
    return what.arg(number) + QStringLiteral(" on channel %1").arg(channel);
}

std::optional<MidiMessage> readMidiMessage(const unsigned char* bytes, std::size_t size)
{
    if (!bytes || size == 0)
        return std::nullopt;
    const int status = bytes[0];
    // The high four bits hold the type and the low four the channel counted from 0: 0x95 is a
    // note-on for channel 6.
    const int type = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    // A program change has one data byte and the other three types two, so bytes[2] exists
    // wherever it is read below.
    const std::size_t expected = type == 0xC0 ? 2 : 3;
    if ((type != 0x80 && type != 0x90 && type != 0xB0 && type != 0xC0) || size != expected)
        return std::nullopt;
    for (std::size_t i = 1; i < size; ++i) {
        if (bytes[i] > 127)
            return std::nullopt;
    }
    MidiMessage message;
    message.control.channel = channel;
    message.control.number = bytes[1];
    switch (type) {
    case 0x80:
        message.control.kind = MidiControl::Kind::note;
        message.value = 0; // a note-off's release velocity says nothing about the pedal
        break;
    case 0x90:
        message.control.kind = MidiControl::Kind::note;
        // A velocity of 0 is kept as it is; the edge detector reads it as a release.
        message.value = bytes[2];
        break;
    case 0xB0:
        message.control.kind = MidiControl::Kind::controlChange;
        message.value = bytes[2];
        break;
    default:
        message.control.kind = MidiControl::Kind::programChange;
        break;
    }
    return message;
}

} // namespace quorvel
