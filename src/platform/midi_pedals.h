#pragma once
// The program's MIDI foot controllers: every MIDI input port of the system is opened, and the
// ports that appear later (a pedal plugged in while the program runs) are picked up at the next
// look, every two seconds. Each port's messages are read on the port's own thread (never the
// audio thread) into presses and releases (MidiEdgeDetector), posted to the UI thread as events,
// as the keys of the keyboard are, debounced there (MidiDebouncer) and announced by pedal().
// What a pedal press then does is for whoever listens: the bindings map the control to an
// action.
#include "platform/midi_backend.h"
#include "platform/midi_debouncer.h"
#include "platform/midi_edge_detector.h"
#include "platform/midi_message.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace quorvel {

class PreferenceStore;

class MidiPedals final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds rescanInterval { 2000 };

    struct Options {
        std::chrono::milliseconds debounce = MidiDebouncer::defaultWindow;
        int threshold = MidiEdgeDetector::defaultThreshold;

        // The person's settings ("midiDebounceMs", 0 to 500; "midiThreshold", 1 to 127), the
        // defaults where none is stored; a stored value out of range is brought into it.
        static Options fromPreferences(const PreferenceStore& preferences);
    };

    MidiPedals(std::unique_ptr<MidiBackend> backend, Scheduler& scheduler, Options options, QObject* parent = nullptr);
    ~MidiPedals() override;

    void setDebounce(std::chrono::milliseconds window);
    std::chrono::milliseconds debounce() const { return _debouncer.window(); }
    // The value from which a control change counts as pressed, for every port (1 to 127).
    void setThreshold(int threshold);
    int threshold() const { return _threshold; }

    // Whether the system has MIDI at all, as the last look found.
    bool isAvailable() const { return _available; }
    // The ports being listened to, in the order they were opened.
    QStringList openPorts() const;

    // Opens the ports that came and closes those that went, now; it also happens every
    // rescanInterval by itself.
    void rescan();

signals:
    // A pedal pressed or released, debounced, on the UI thread.
    void pedal(const quorvel::MidiPedalEdge& edge);
    void portsChanged();

protected:
    bool event(QEvent* event) override;

private:
    struct OpenPort {
        QString name;
        std::unique_ptr<MidiEdgeDetector> detector;
        std::unique_ptr<MidiBackend::Port> port;
    };

    void _scheduleRescan();
    std::unique_ptr<MidiBackend::Port> _open(const QString& name, MidiEdgeDetector& detector);

    std::unique_ptr<MidiBackend> _backend;
    Scheduler& _scheduler;
    MidiDebouncer _debouncer;
    int _threshold;
    bool _available = false;
    bool _toldUnavailable = false;
    std::vector<OpenPort> _ports;
    Scheduler::Id _rescanTimer = Scheduler::NoId;
};

} // namespace quorvel
