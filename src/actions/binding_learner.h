#pragma once
// Learns the next key or MIDI pedal a person presses, for the pedal preferences. A press let go
// before the hold time is learnt as a press; one still down at the hold time is learnt as a hold
// there and then, so that the person knows when to let go. Only keys a pedal can send are
// taken: a key with Ctrl, Alt, Shift or Meta is refused (those are the program's own shortcuts),
// and a modifier alone, Tab and other keys that cannot be bound are passed over.
//
// Runs on the UI thread, on the injected scheduler's time.
#include "actions/input_binding.h"
#include "actions/press_hold_recognizer.h"
#include "platform/midi_message.h"

#include <QObject>

namespace quorvel {

class Scheduler;

class BindingLearner final : public QObject {
    Q_OBJECT
public:
    explicit BindingLearner(Scheduler& scheduler, QObject* parent = nullptr);

    // Waits for the next key or pedal; what is held down already is not it.
    void start();
    void cancel();
    bool isLearning() const { return _learning; }
    // Whether the key or pedal went down while learning and is not up yet.
    bool isDown(const InputTrigger& trigger) const { return _gestures.isDown(trigger); }

    enum class KeyTaken {
        taken,
        withModifiers, // refused: a pedal sends no Ctrl, Alt, Shift or Meta
        notBindable,   // a modifier alone, Tab, a key Qt cannot name
    };
    // A key went down (not a repeat).
    KeyTaken keyDown(QKeyCombination key);
    void keyUp(QKeyCombination key);
    void pedal(const MidiPedalEdge& edge);

signals:
    void learnt(const quorvel::InputBinding& binding);

private:
    void _learnt(const InputBinding& binding);

    // Every trigger may become a hold: the press is known only when it comes up in time.
    PressHoldRecognizer _gestures;
    bool _learning = false;
};

} // namespace quorvel
