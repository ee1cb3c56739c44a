/*
 * Keeps a list of named ports and one listener per opened name, all under a single mutex. Opening
 * a port registers the receiver under a fresh number and returns an object whose destruction
 * unregisters it; sending calls that receiver directly on the caller's thread. The backend must
 * outlive the ports it hands out, because each keeps a reference to it.
 */
#include "platform/scripted_midi_backend.h"

namespace quorvel {

class ScriptedMidiBackend::ScriptedPort final : public MidiBackend::Port {
public:
    ScriptedPort(ScriptedMidiBackend& backend, QString name, quint64 id)
        : _backend(backend)
        , _name(std::move(name))
        , _id(id)
    {
    }

    ~ScriptedPort() override
    {
        const std::lock_guard lock(_backend._lock);
        const auto it = _backend._listeners.find(_name);
        // Opening a name again replaces its listener. If port 1 is destroyed after port 2 took the
        // name, the stored number is 2, so the newer listener stays.
        if (it != _backend._listeners.end() && it->second.id == _id)
            _backend._listeners.erase(it);
    }

private:
    ScriptedMidiBackend& _backend;
    QString _name;
    quint64 _id;
};

void ScriptedMidiBackend::setAvailable(bool available)
{
    const std::lock_guard lock(_lock);
    _available = available;
}

void ScriptedMidiBackend::addPort(const QString& name)
{
    const std::lock_guard lock(_lock);
    if (!_ports.contains(name))
        _ports << name;
}

void ScriptedMidiBackend::removePort(const QString& name)
{
    const std::lock_guard lock(_lock);
    _ports.removeAll(name);
    _listeners.erase(name);
}

bool ScriptedMidiBackend::isOpen(const QString& name) const
{
    const std::lock_guard lock(_lock);
    return _listeners.count(name) > 0;
}

bool ScriptedMidiBackend::send(const QString& port, const std::vector<unsigned char>& bytes)
{
    const std::lock_guard lock(_lock);
    const auto it = _listeners.find(port);
    if (it == _listeners.end())
        return false;
    // The receiver runs with the lock held, so it must not call this backend or destroy its port:
    // std::mutex is not recursive.
    it->second.receive(bytes.data(), bytes.size());
    return true;
}

bool ScriptedMidiBackend::send(const QString& port, std::initializer_list<unsigned char> bytes)
{
    return send(port, std::vector<unsigned char>(bytes));
}

std::optional<QStringList> ScriptedMidiBackend::inputPorts()
{
    const std::lock_guard lock(_lock);
    if (!_available)
        return std::nullopt;
    return _ports;
}

std::unique_ptr<MidiBackend::Port> ScriptedMidiBackend::open(const QString& name, Receive receive)
{
    const std::lock_guard lock(_lock);
    if (!_available || !_ports.contains(name))
        return nullptr;
    const quint64 id = _nextId++;
    _listeners[name] = Listener { id, std::move(receive) };
    return std::make_unique<ScriptedPort>(*this, name, id);
}

} // namespace quorvel
