#pragma once
// Which practice action a key pressed raises: the one lookup from a key to an intent, made from
// the bindings in effect (the defaults of the action table, or a performer's own pedal keys), so
// nothing else holds a key of its own. A key raises at most one action; an action may have
// several keys, kept in the order they were bound.
//
// Keys are named as the help screen's shortcut table writes them ("Enter", "Page Down", "Left",
// "Comma", "L"), and the same names are read back, for the command line.
#include "actions/input_bindings.h"
#include "actions/practice/practice_actions.h"

#include <QKeyCombination>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quorvel {

class PracticeKeyMap {
public:
    // No key bound at all.
    PracticeKeyMap() = default;
    // Every row's default keys.
    static PracticeKeyMap defaults();
    // The keys pressed of the bindings, for the rows their action ids name.
    static PracticeKeyMap fromBindings(const InputBindings& bindings);

    std::optional<PracticeIntent> intentFor(QKeyCombination key) const;
    QList<QKeyCombination> keysFor(PracticeIntent intent) const;
    // Binds the key to the intent, taking it from any other.
    void bind(QKeyCombination key, PracticeIntent intent);
    void unbind(QKeyCombination key);

    bool operator==(const PracticeKeyMap&) const = default;

private:
    QList<std::pair<QKeyCombination, PracticeIntent>> _bindings;
};

// The key as the help table writes it; the main and the keypad Enter are both "Enter".
QString keyName(QKeyCombination key);
// A binding as the help table and the pedal preferences write it: "Page Down", "Hold Page Down",
// "CC 64 on channel 10", "Hold note 60 on channel 1".
QString bindingName(const InputBinding& binding);
// The key a name stands for (any letter case); none for a name no key has.
std::optional<QKeyCombination> keyFromName(const QString& name);

} // namespace quorvel
