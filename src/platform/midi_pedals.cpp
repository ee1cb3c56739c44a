/*
 * Holds an open port and its detector for the input names the backend lists, and compares the two
 * again at each rescan(), which also sets the timer for the next one. A message goes on the port's
 * thread through readMidiMessage() and that port's detector, and its edges are posted as events.
 * event() takes them up on the UI thread and hands them to the debouncer, which emits pedal().
 */
#include "platform/midi_pedals.h"

#include "platform/preference_store.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace quorvel {

Q_LOGGING_CATEGORY(lcMidiPedals, "quorvel.midi")

namespace {

// One press or release, carried from a port's thread to the UI thread's event queue.
class MidiEdgeEvent final : public QEvent {
public:
    static QEvent::Type eventType()
    {
        // registerEventType() gives a new number at each call, so it is called once and the number
        // kept.
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    explicit MidiEdgeEvent(const MidiPedalEdge& edge)
        : QEvent(eventType())
        , edge(edge)
    {
    }

    const MidiPedalEdge edge;
};

} // namespace

MidiPedals::Options MidiPedals::Options::fromPreferences(const PreferenceStore& preferences)
{
    Options options;
    // Rounded, then clamped: 29.6 becomes 30 and -5 becomes 0. NaN and infinity leave the default
    // in place.
    if (const std::optional<double> debounce = preferences.getReal(PreferenceKeys::midiDebounceMs); debounce && std::isfinite(*debounce))
        options.debounce = std::chrono::milliseconds(std::clamp<qint64>(std::llround(*debounce), 0, 500));
    if (const std::optional<double> threshold = preferences.getReal(PreferenceKeys::midiThreshold); threshold && std::isfinite(*threshold))
        options.threshold = int(std::clamp<qint64>(std::llround(*threshold), 1, 127));
    return options;
}

MidiPedals::MidiPedals(std::unique_ptr<MidiBackend> backend, Scheduler& scheduler, Options options, QObject* parent)
    : QObject(parent)
    , _backend(std::move(backend))
    , _scheduler(scheduler)
    , _debouncer(scheduler, [this](const MidiPedalEdge& edge) { emit pedal(edge); })
    , _threshold(std::clamp(options.threshold, 1, 127))
{
    // The type is registered here, on the UI thread, not first by a port's thread.
    MidiEdgeEvent::eventType();
    _debouncer.setWindow(options.debounce);
    rescan();
}

MidiPedals::~MidiPedals()
{
    // The timer's callback uses this object, so it must not fire after the object is gone.
    _scheduler.cancelTimer(_rescanTimer);
    // Each port's thread is stopped before what it posts to goes.
    _ports.clear();
}

void MidiPedals::setDebounce(std::chrono::milliseconds window)
{
    _debouncer.setWindow(window);
}

void MidiPedals::setThreshold(int threshold)
{
    _threshold = std::clamp(threshold, 1, 127);
    // Open ports take the new value through the detector's atomic; ports opened later get it from
    // _threshold.
    for (OpenPort& port : _ports)
        port.detector->setThreshold(_threshold);
}

QStringList MidiPedals::openPorts() const
{
    QStringList names;
    for (const OpenPort& port : _ports)
        names << port.name;
    return names;
}

void MidiPedals::rescan()
{
    // A call from outside finds a timer still pending; without cancelling it, two chains of looks
    // would run side by side.
    _scheduler.cancelTimer(_rescanTimer);
    const std::optional<QStringList> names = _backend->inputPorts();
    _available = names.has_value();
    if (!_available && !_toldUnavailable)
        qCInfo(lcMidiPedals) << "no MIDI system here (no ALSA sequencer); MIDI pedals are looked for again every"
                             << rescanInterval.count() << "ms";
    // The absence is logged once; the flag clears when MIDI is found, so a later loss is logged
    // again.
    _toldUnavailable = !_available;
    // No MIDI system counts as an empty list, so no port stays open.
    const QStringList present = names.value_or(QStringList());

    bool changed = false;
    const auto gone = std::remove_if(_ports.begin(), _ports.end(),
                                     [&present](const OpenPort& port) { return !present.contains(port.name); });
    for (auto it = gone; it != _ports.end(); ++it)
        qCInfo(lcMidiPedals).noquote() << "MIDI input closed:" << it->name;
    changed = gone != _ports.end();
    _ports.erase(gone, _ports.end());

    for (const QString& name : present) {
        const bool known = std::any_of(_ports.begin(), _ports.end(), [&name](const OpenPort& port) { return port.name == name; });
        if (known)
            continue;
        // Made before the port, whose messages may start as soon as it opens. It lives on the heap
        // because the port's callback keeps a reference to it while entries move within the
        // vector.
        auto detector = std::make_unique<MidiEdgeDetector>(_threshold);
        std::unique_ptr<MidiBackend::Port> port = _open(name, *detector);
        if (!port)
            continue; // tried again at the next look
        qCInfo(lcMidiPedals).noquote() << "MIDI input opened:" << name;
        _ports.push_back(OpenPort { name, std::move(detector), std::move(port) });
        changed = true;
    }
    // Scheduled before the signal, so that a listener calling rescan() from portsChanged()
    // replaces this timer instead of adding a second.
    _scheduleRescan();
    if (changed)
        emit portsChanged();
}

std::unique_ptr<MidiBackend::Port> MidiPedals::_open(const QString& name, MidiEdgeDetector& detector)
{
    // Runs on the port's thread: reading and the threshold only, then a post to the UI thread.
    return _backend->open(name, [this, &detector](const unsigned char* bytes, std::size_t size) {
        const std::optional<MidiMessage> message = readMidiMessage(bytes, size);
        if (!message)
            return;
        const MidiEdgeDetector::Edges edges = detector.read(*message);
        for (int i = 0; i < edges.count; ++i)
            QCoreApplication::postEvent(this, new MidiEdgeEvent(edges.edge[i]));
    });
}

void MidiPedals::_scheduleRescan()
{
    _rescanTimer = _scheduler.startTimer(rescanInterval, [this] {
        _rescanTimer = Scheduler::NoId;
        rescan();
    });
}

bool MidiPedals::event(QEvent* event)
{
    if (event->type() == MidiEdgeEvent::eventType()) {
        // A program change arrives as press and release together: after a quiet spell, with a 30
        // ms window, the press is emitted at once and the release when the window ends.
        _debouncer.take(static_cast<MidiEdgeEvent*>(event)->edge);
        return true;
    }
    return QObject::event(event);
}

} // namespace quorvel
