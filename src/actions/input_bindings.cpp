/*
 * Keeps an ordered list of actions with their bindings, under the rule that a binding belongs to
 * at most one action. On a conflict bind() moves the binding over, while fromText() leaves it with
 * the earlier line and records a problem. Reading takes the lines first and then fills in defaults
 * for actions that no accepted line named. An entry with an empty list counts as named, which is
 * how a cleared action stays cleared through store() and stored().
 */
#include "actions/input_bindings.h"

#include "platform/preference_store.h"

#include <QLoggingCategory>

#include <algorithm>

namespace quorvel {

Q_LOGGING_CATEGORY(lcInputBindings, "quorvel.bindings")

namespace {

// Has no trailing space, so that it also matches "next =", an action without bindings.
const QString separator = QStringLiteral(" =");

bool isActionId(const QString& text)
{
    // An id without spaces or "=" cannot contain the separator, so the first " =" in a line ends
    // the id.
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c == QLatin1Char('='); });
}

} // namespace

QList<InputBindings::ActionId> InputBindings::actions() const
{
    QList<ActionId> ids;
    for (const Entry& entry : _entries)
        ids << entry.action;
    return ids;
}

QList<InputBinding> InputBindings::bindingsOf(const ActionId& action) const
{
    for (const Entry& entry : _entries) {
        if (entry.action == action)
            return entry.bindings;
    }
    return {};
}

std::optional<InputBindings::ActionId> InputBindings::actionFor(const InputBinding& binding) const
{
    // At most one entry holds a binding, so the first match is the answer.
    for (const Entry& entry : _entries) {
        if (entry.bindings.contains(binding))
            return entry.action;
    }
    return std::nullopt;
}

bool InputBindings::hasHold(const InputTrigger& trigger) const
{
    return actionFor(InputBinding { trigger, InputBinding::Gesture::hold }).has_value();
}

std::optional<InputBindings::ActionId> InputBindings::conflictFor(const ActionId& action, const InputBinding& binding) const
{
    const std::optional<ActionId> holder = actionFor(binding);
    if (holder && *holder != action)
        return holder;
    return std::nullopt;
}

InputBindings::Entry& InputBindings::_entry(const ActionId& action)
{
    for (Entry& entry : _entries) {
        if (entry.action == action)
            return entry;
    }
    // Appending keeps actions() in order of first use. It may move the list's storage, so a
    // reference from an earlier call must not be used afterwards.
    _entries << Entry { action, {} };
    return _entries.last();
}

InputBindings::Bound InputBindings::bind(const ActionId& action, const InputBinding& binding)
{
    if (!binding.isValid() || !isActionId(action))
        return {};
    Bound bound { true, conflictFor(action, binding) };
    // The former holder keeps its entry even if this was its last binding; it is then stored as
    // "next =" and does not regain its defaults when read.
    if (bound.takenFrom)
        _entry(*bound.takenFrom).bindings.removeAll(binding);
    Entry& entry = _entry(action);
    if (!entry.bindings.contains(binding))
        entry.bindings << binding;
    return bound;
}

bool InputBindings::unbind(const ActionId& action, const InputBinding& binding)
{
    for (Entry& entry : _entries) {
        if (entry.action == action)
            return entry.bindings.removeAll(binding) > 0;
    }
    return false;
}

void InputBindings::clear(const ActionId& action)
{
    // An action not listed yet gets an empty entry, and so counts as named.
    if (isActionId(action))
        _entry(action).bindings.clear();
}

QStringList InputBindings::toText() const
{
    QStringList lines;
    for (const Entry& entry : _entries) {
        if (entry.bindings.isEmpty())
            lines << entry.action + separator;
        for (const InputBinding& binding : entry.bindings)
            lines << entry.action + separator + QLatin1Char(' ') + binding.toText();
    }
    return lines;
}

InputBindings::Read InputBindings::fromText(const QStringList& lines, const InputBindings& defaults)
{
    Read read;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(separator);
        const QString action = at < 0 ? QString() : line.left(at);
        const QString rest = at < 0 ? QString() : line.mid(at + separator.size());
        // A line without the separator leaves the action empty and fails isActionId(); "next =x"
        // fails for want of the space.
        if (!isActionId(action) || (!rest.isEmpty() && !rest.startsWith(QLatin1Char(' ')))) {
            read.problems << QStringLiteral("not a binding: \"%1\"").arg(line);
            continue;
        }
        if (rest.isEmpty()) {
            // Also drops what earlier lines gave this action; later lines may add bindings again.
            read.bindings.clear(action);
            continue;
        }
        const std::optional<InputBinding> binding = InputBinding::fromText(rest.mid(1));
        if (!binding || !binding->isValid()) {
            read.problems << QStringLiteral("not a binding: \"%1\"").arg(line);
            continue;
        }
        // Tested before bind(), which would take the binding from the earlier action. A line left
        // out here does not name its action, which may still get its defaults below.
        if (const std::optional<ActionId> holder = read.bindings.conflictFor(action, *binding)) {
            read.problems << QStringLiteral("\"%1\" is bound to %2 already; left out for %3").arg(binding->toText(), *holder, action);
            continue;
        }
        read.bindings.bind(action, *binding);
    }
    // Taken before the loop adds entries, so it lists just the actions named by the lines.
    const QList<ActionId> named = read.bindings.actions();
    for (const Entry& entry : defaults._entries) {
        if (named.contains(entry.action))
            continue;
        Entry& taken = read.bindings._entry(entry.action);
        for (const InputBinding& binding : entry.bindings) {
            // If a line gave "press key A" to another action, that default is skipped here, and
            // this action may end with an empty entry.
            if (!read.bindings.actionFor(binding))
                taken.bindings << binding;
        }
    }
    return read;
}

InputBindings InputBindings::stored(const PreferenceStore& preferences, const InputBindings& defaults)
{
    // A stored but empty list also leads to the defaults, as fromText() then finds no action
    // named.
    const std::optional<QStringList> lines = preferences.getTextList(PreferenceKeys::inputBindings);
    if (!lines)
        return defaults;
    Read read = fromText(*lines, defaults);
    for (const QString& problem : std::as_const(read.problems))
        qCWarning(lcInputBindings).noquote() << "stored bindings:" << problem;
    // A member of a local is not moved implicitly on return, so without std::move the bindings
    // would be copied.
    return std::move(read.bindings);
}

void InputBindings::store(PreferenceStore& preferences) const
{
    preferences.setTextList(PreferenceKeys::inputBindings, toText());
}

void InputBindings::resetStored(PreferenceStore& preferences)
{
    preferences.remove(PreferenceKeys::inputBindings);
}

} // namespace quorvel
