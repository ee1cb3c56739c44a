#pragma once
// A MIDI system that a test or a tool scripts: ports appear and go when it says, and every
// message it sends reaches the open port's listener on the sending thread, as a device's
// message reaches RtMidi's input thread. It may be driven from any thread.
#include "platform/midi_backend.h"

#include <QList>

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quorvel {

class ScriptedMidiBackend final : public MidiBackend {
public:
    // Without MIDI the system lists no ports at all (inputPorts() is absent).
    void setAvailable(bool available);
    void addPort(const QString& name);
    // The port goes; a listener of it hears nothing more.
    void removePort(const QString& name);

    bool isOpen(const QString& name) const;

    // Sends one message from the port; false when nobody listens to that port.
    bool send(const QString& port, const std::vector<unsigned char>& bytes);
    bool send(const QString& port, std::initializer_list<unsigned char> bytes);

    std::optional<QStringList> inputPorts() override;
    std::unique_ptr<Port> open(const QString& name, Receive receive) override;

private:
    class ScriptedPort;
    struct Listener {
        quint64 id;
        Receive receive;
    };

    // Held while a message is delivered, so that a port closed meanwhile waits for its last one.
    mutable std::mutex _lock;
    bool _available = true;
    QStringList _ports;
    std::map<QString, Listener> _listeners;
    quint64 _nextId = 1;
};

} // namespace quorvel
