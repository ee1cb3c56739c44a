#pragma once
// What raises one of the player's actions: a key combination (what a keyboard or a page-turner
// pedal that types sends) or a MIDI control (a note, a controller or a program change on a
// channel), pressed or held. A press and a hold of the same key or pedal are two bindings and
// may raise two actions.
//
// The stored form, one line of text, reads "<gesture> <trigger>":
//   press key PgDown          a key combination in Qt's portable key names ("Down", "PgUp",
//   hold key Ctrl+F            "Space", "Return", "Volume Up", "Media Play", "Ctrl+F", "A")
//   press note 60 channel 1   a note-on (any velocity) of note 0-127 on channel 1-16
//   hold cc 64 channel 10     a controller 0-127 crossing the pedal threshold
//   press program 5 channel 1 a program change (it has no hold: it is over when it is sent)
// The gesture is "press" or "hold"; words are separated by single spaces.
#include "platform/midi_message.h"

#include <QKeyCombination>
#include <QString>

#include <optional>
#include <variant>

namespace quorvel {

// A key combination or a MIDI control: what goes down and comes up again.
using InputTrigger = std::variant<QKeyCombination, MidiControl>;

// An order of triggers, for keeping them in maps.
bool triggerBefore(const InputTrigger& a, const InputTrigger& b);
// For a person: "Page Down", "Ctrl+F", "CC 64 on channel 1".
QString describeTrigger(const InputTrigger& trigger);

struct InputBinding {
    enum class Gesture { press, hold };

    InputTrigger trigger;
    Gesture gesture = Gesture::press;

    static InputBinding key(QKeyCombination key, Gesture gesture = Gesture::press);
    static InputBinding midi(MidiControl control, Gesture gesture = Gesture::press);

    // A binding can be made: a key that is a key of its own (not a modifier alone, not Tab,
    // which moves the focus), a MIDI control within range, and no hold of a program change.
    bool isValid() const;

    QString toText() const;
    // The binding a stored line names; nothing for a line that is not one (of any validity).
    static std::optional<InputBinding> fromText(const QString& text);

    // For a person: "Page Down", "hold Page Down", "hold CC 64 on channel 1".
    QString describe() const;

    friend bool operator==(const InputBinding&, const InputBinding&) = default;
};

// A key as a binding names it: the keypad modifier is dropped, so that a pedal typing the
// keypad's arrows or Enter matches the same keys on the main keyboard, and so is Shift on a
// symbol ("+", "?"), which the symbol names already: Plus is the same key whether the keyboard
// needs Shift for it or not.
QKeyCombination bindableKey(QKeyCombination key);

// Whether a key can be bound at all (see InputBinding::isValid).
bool isBindableKey(QKeyCombination key);

} // namespace quorvel
