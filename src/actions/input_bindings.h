#pragma once
// Which keys and pedals raise which of the player's actions: each action (by its id in the
// action table) holds a list of bindings, and no binding is held by two actions, so a key or a
// pedal always does one thing. Learning a binding another action holds is a conflict: the
// person is shown conflictFor() and either cancels or lets bind() move the binding over.
//
// Stored in the preferences as a list of lines "<action> = <binding>" (InputBinding's text
// form), one per binding, and "<action> =" for an action left without any. An action the stored
// list does not name keeps its defaults, so an action added in a later version has its keys at
// once; removing the list resets every action to its defaults.
#include "actions/input_binding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

class PreferenceStore;

class InputBindings {
public:
    using ActionId = QString;

    // The actions, in the order they were first given a binding or cleared.
    QList<ActionId> actions() const;
    QList<InputBinding> bindingsOf(const ActionId& action) const;
    // The action the binding raises, if any.
    std::optional<ActionId> actionFor(const InputBinding& binding) const;
    // Whether a hold of the trigger is bound, so that its press must wait to see whether it
    // becomes one.
    bool hasHold(const InputTrigger& trigger) const;

    // The other action that holds the binding, which learning it for `action` would take it
    // from; nothing when it is free or already the action's own.
    std::optional<ActionId> conflictFor(const ActionId& action, const InputBinding& binding) const;

    struct Bound {
        bool bound = false;                // false for a binding that is not valid
        std::optional<ActionId> takenFrom; // the action that held it before
    };
    // Gives the action the binding, taking it from the action that held it (the person chose
    // so); a binding the action holds already stays where it is in its list.
    Bound bind(const ActionId& action, const InputBinding& binding);
    bool unbind(const ActionId& action, const InputBinding& binding);
    // Leaves the action without bindings (it stays named, so a stored list keeps it so).
    void clear(const ActionId& action);

    // The stored form (see above) and back. Lines that are not bindings, bindings that are not
    // valid, and a binding a line before already gave another action are left out, each named
    // in `problems`; the rest is read. Actions the lines do not name take their defaults, but
    // not a default binding a named action took.
    QStringList toText() const;
    struct Read;
    static Read fromText(const QStringList& lines, const InputBindings& defaults = {});

    // The bindings in the preferences, or the defaults where nothing is stored; problems of
    // the stored list are logged.
    static InputBindings stored(const PreferenceStore& preferences, const InputBindings& defaults);
    void store(PreferenceStore& preferences) const;
    // Back to the defaults: the stored list is removed.
    static void resetStored(PreferenceStore& preferences);

    friend bool operator==(const InputBindings&, const InputBindings&) = default;

private:
    struct Entry {
        ActionId action;
        QList<InputBinding> bindings;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    Entry& _entry(const ActionId& action);

    QList<Entry> _entries;
};

struct InputBindings::Read {
    InputBindings bindings;
    QStringList problems;
};

} // namespace quorvel
