#pragma once
// Where MIDI input comes from: the input ports the system has now, and a way to listen to one.
// The real one is RtMidi on the ALSA sequencer; tests and tools script their own.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class MidiBackend {
public:
    // Called for every message of an open port, on a thread of the backend's choosing (RtMidi's
    // own input thread for a device): it must not touch the UI.
    using Receive = std::function<void(const unsigned char* bytes, std::size_t size)>;

    // An open port. Destroying it closes the port; once the destructor has returned, its
    // Receive is never called again.
    class Port {
    public:
        virtual ~Port() = default;
    };

    virtual ~MidiBackend() = default;

    // The names of the input ports there are now (a port that goes and comes back under another
    // name, as a device plugged in again may, counts as a new port); absent when the system has
    // no MIDI at all.
    virtual std::optional<QStringList> inputPorts() = 0;

    // Opens the named input port; nothing when it is gone or cannot be opened.
    virtual std::unique_ptr<Port> open(const QString& name, Receive receive) = 0;
};

} // namespace quorvel
