#pragma once
// MIDI input from the system's devices through RtMidi on the ALSA sequencer, the MIDI layer
// every Linux desktop has (JACK's MIDI reaches it through the usual bridge). Where the
// sequencer is absent (no /dev/snd/seq: a container, a machine without sound) there is no MIDI
// and nothing is tried, so nothing is printed on every look for ports.
#include "platform/midi_backend.h"

class RtMidiIn;

namespace quorvel {

class RtMidiBackend final : public MidiBackend {
public:
    RtMidiBackend();
    ~RtMidiBackend() override;

    // Where the ALSA sequencer is reached; RtMidi fails without it.
    static bool sequencerPresent();

    std::optional<QStringList> inputPorts() override;
    std::unique_ptr<Port> open(const QString& name, Receive receive) override;

private:
    // The client used to list ports; made when the sequencer is first found, dropped when it
    // goes away.
    std::unique_ptr<RtMidiIn> _lister;
};

} // namespace quorvel
