/*
 * Keeps a list of key and intent pairs, and translates keys to and from their written names.
 * defaults() and fromBindings() both walk the action table and fill the list through bind(), which
 * keeps each key in it at most once; the lookups search that list from the front. keyName() and
 * keyFromName() share the namedKeys table and leave to Qt what it does not cover.
 */
#include "actions/practice/practice_key_map.h"

#include <QKeySequence>

#include <algorithm>

namespace quorvel {

namespace {

struct NamedKey {
    Qt::Key key;
    const char* name;
};

// The names the help table writes where they differ from Qt's own; read back as well. The
// keypad Enter comes after the main one, so that "Enter" reads back as the main key.
constexpr NamedKey namedKeys[] = {
    { Qt::Key_Return, "Enter" },     { Qt::Key_Enter, "Enter" },   { Qt::Key_Space, "Space" },
    { Qt::Key_PageDown, "Page Down" }, { Qt::Key_PageUp, "Page Up" }, { Qt::Key_Left, "Left" },
    { Qt::Key_Right, "Right" },      { Qt::Key_Up, "Up" },         { Qt::Key_Down, "Down" },
    { Qt::Key_Escape, "Esc" },       { Qt::Key_Comma, "Comma" },   { Qt::Key_Period, "Period" },
    { Qt::Key_Tab, "Tab" },        { Qt::Key_Minus, "Minus" },   { Qt::Key_Plus, "Plus" },
};

} // namespace

PracticeKeyMap PracticeKeyMap::defaults()
{
    PracticeKeyMap map;
    for (const ShortcutAction& action : practiceActions()) {
        // If two rows list the same key, the later row gets it, because bind() takes it from the
        // earlier one.
        for (const QKeyCombination& key : action.activators)
            map.bind(key, action.intent);
    }
    return map;
}

PracticeKeyMap PracticeKeyMap::fromBindings(const InputBindings& bindings)
{
    PracticeKeyMap map;
    for (const ShortcutAction& action : practiceActions()) {
        for (const InputBinding& binding : bindings.bindingsOf(action.name)) {
            // MIDI triggers give null here and holds are passed over, since this map answers only
            // for keys pressed.
            const auto* key = std::get_if<QKeyCombination>(&binding.trigger);
            if (key && binding.gesture == InputBinding::Gesture::press)
                map.bind(*key, action.intent);
        }
    }
    return map;
}

std::optional<PracticeIntent> PracticeKeyMap::intentFor(QKeyCombination key) const
{
    for (const auto& [bound, intent] : _bindings) {
        if (bound == key)
            return intent;
    }
    return std::nullopt;
}

QList<QKeyCombination> PracticeKeyMap::keysFor(PracticeIntent intent) const
{
    QList<QKeyCombination> keys;
    for (const auto& [bound, boundIntent] : _bindings) {
        if (boundIntent == intent)
            keys.append(bound);
    }
    return keys;
}

void PracticeKeyMap::bind(QKeyCombination key, PracticeIntent intent)
{
    // Removing the old pair first keeps one intent per key. A key bound again moves to the end,
    // which changes the order keysFor() returns and counts in operator==.
    unbind(key);
    _bindings.append({ key, intent });
}

void PracticeKeyMap::unbind(QKeyCombination key)
{
    _bindings.removeIf([key](const auto& binding) { return binding.first == key; });
}

QString keyName(QKeyCombination key)
{
    // The table holds bare keys, so a combination such as Ctrl+Left gets Qt's portable text
    // instead.
    if (key.keyboardModifiers() == Qt::NoModifier) {
        for (const NamedKey& named : namedKeys) {
            if (named.key == key.key())
                return QString::fromLatin1(named.name);
        }
    }
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

QString bindingName(const InputBinding& binding)
{
    const auto* key = std::get_if<QKeyCombination>(&binding.trigger);
    // A trigger that is not a key must be a MidiControl, or std::get throws.
    const QString what = key ? keyName(*key) : std::get<MidiControl>(binding.trigger).describe();
    return binding.gesture == InputBinding::Gesture::hold ? QStringLiteral("Hold ") + what : what;
}

std::optional<QKeyCombination> keyFromName(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const NamedKey& named : namedKeys) {
        if (wanted.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return QKeyCombination(named.key);
    }
    // Qt's own names for everything else ("S", "F5"); one key, not a sequence.
    const QKeySequence sequence = QKeySequence::fromString(wanted.size() == 1 ? wanted.toUpper() : wanted,
                                                           QKeySequence::PortableText);
    // The count is checked first, so that sequence[0] is read only when there is one. "A, B"
    // parses as two keys and is refused.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

} // namespace quorvel
