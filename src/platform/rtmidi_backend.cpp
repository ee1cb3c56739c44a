#include "platform/rtmidi_backend.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <RtMidi.h>

namespace quorvel {

Q_LOGGING_CATEGORY(lcRtMidi, "quorvel.midi")

namespace {

// The sequencer client the program shows to other MIDI programs (aconnect, a patch bay).
constexpr char clientName[] = "Quorvel";

void logRtMidiError(RtMidiError::Type type, const std::string& text, void*)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        qCDebug(lcRtMidi).noquote() << QString::fromStdString(text);
    else
        qCWarning(lcRtMidi).noquote() << QString::fromStdString(text);
}

// A new client of the sequencer, its errors going to the log rather than to standard error;
// nothing when the sequencer refuses one.
std::unique_ptr<RtMidiIn> newClient()
{
    try {
        auto client = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName);
        client->setErrorCallback(&logRtMidiError, nullptr);
        return client;
    } catch (const RtMidiError& error) {
        qCWarning(lcRtMidi).noquote() << "no MIDI input:" << QString::fromStdString(error.getMessage());
        return nullptr;
    }
}

QStringList portNames(RtMidiIn& client)
{
    QStringList names;
    const unsigned int count = client.getPortCount();
    for (unsigned int i = 0; i < count; ++i) {
        const QString name = QString::fromStdString(client.getPortName(i));
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

class RtMidiPort final : public MidiBackend::Port {
public:
    RtMidiPort(std::unique_ptr<RtMidiIn> client, MidiBackend::Receive receive)
        : _client(std::move(client))
        , _receive(std::move(receive))
    {
    }

    // Closing the port stops RtMidi's input thread before the callback's data goes.
    ~RtMidiPort() override { _client->closePort(); }

    bool open(unsigned int index)
    {
        // Only what a pedal can send: system exclusive, timing and active sensing are dropped by
        // RtMidi before they reach the callback.
        _client->ignoreTypes(true, true, true);
        _client->setCallback(&RtMidiPort::_onMessage, this);
        try {
            _client->openPort(index, "pedals");
        } catch (const RtMidiError& error) {
            qCWarning(lcRtMidi).noquote() << "cannot open a MIDI input:" << QString::fromStdString(error.getMessage());
            return false;
        }
        return _client->isPortOpen();
    }

private:
    static void _onMessage(double, std::vector<unsigned char>* message, void* self)
    {
        if (message && !message->empty())
            static_cast<RtMidiPort*>(self)->_receive(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> _client;
    MidiBackend::Receive _receive;
};

} // namespace

RtMidiBackend::RtMidiBackend() = default;

RtMidiBackend::~RtMidiBackend() = default;

bool RtMidiBackend::sequencerPresent()
{
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

std::optional<QStringList> RtMidiBackend::inputPorts()
{
    if (!sequencerPresent()) {
        _lister.reset();
        return std::nullopt;
    }
    if (!_lister)
        _lister = newClient();
    if (!_lister)
        return std::nullopt;
    return portNames(*_lister);
}

std::unique_ptr<MidiBackend::Port> RtMidiBackend::open(const QString& name, Receive receive)
{
    if (!sequencerPresent())
        return nullptr;
    std::unique_ptr<RtMidiIn> client = newClient();
    if (!client)
        return nullptr;
    // The new client numbers the ports afresh; the port is found by its name in that list.
    const qsizetype index = portNames(*client).indexOf(name);
    if (index < 0)
        return nullptr;
    auto port = std::make_unique<RtMidiPort>(std::move(client), std::move(receive));
    if (!port->open(unsigned(index)))
        return nullptr;
    return port;
}

} // namespace quorvel
