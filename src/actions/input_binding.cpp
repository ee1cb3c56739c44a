/*
 * Converts key and MIDI triggers to and from a line of text and brings keys into one normal form,
 * so that equal presses compare equal. Keys pass through bindableKey() both in key() and in
 * fromText(), and a key line is accepted only if toText() gives it back unchanged. The rules on
 * what may be bound sit apart in isValid(), so a line that parses can still name a binding that is
 * refused, and callers check both.
 */
#include "actions/input_binding.h"

#include <QKeySequence>
#include <QStringList>

namespace quorvel {

namespace {

const QString pressWord = QStringLiteral("press");
const QString holdWord = QStringLiteral("hold");
const QString keyWord = QStringLiteral("key");
const QString channelWord = QStringLiteral("channel");

struct MidiKindWord {
    MidiControl::Kind kind;
    QString word;
};
const MidiKindWord midiKindWords[] = {
    { MidiControl::Kind::note, QStringLiteral("note") },
    { MidiControl::Kind::controlChange, QStringLiteral("cc") },
    { MidiControl::Kind::programChange, QStringLiteral("program") },
};

QString midiKindWord(MidiControl::Kind kind)
{
    for (const MidiKindWord& entry : midiKindWords) {
        if (entry.kind == kind)
            return entry.word;
    }
    // Reached for a kind without a table row; toText() would then write an empty word, which
    // fromText() does not read back.
    return {};
}

// A whole number of the range, written in plain decimal digits.
std::optional<int> bindingNumber(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() takes a sign, so signs are refused by hand: "+5" and "-0" would otherwise pass as 5
    // and 0.
    if (!ok || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

bool triggerBefore(const InputTrigger& a, const InputTrigger& b)
{
    // Different types sort by their place in the variant, keys before MIDI controls. Past this
    // test both hold the same type, so the std::get calls on b match.
    if (a.index() != b.index())
        return a.index() < b.index();
    if (const auto* key = std::get_if<QKeyCombination>(&a))
        return key->toCombined() < std::get<QKeyCombination>(b).toCombined();
    return std::get<MidiControl>(a) < std::get<MidiControl>(b);
}

QString describeTrigger(const InputTrigger& trigger)
{
    if (const auto* key = std::get_if<QKeyCombination>(&trigger))
        return QKeySequence(*key).toString(QKeySequence::NativeText);
    return std::get<MidiControl>(trigger).describe();
}

InputBinding InputBinding::key(QKeyCombination key, Gesture gesture)
{
    return InputBinding { bindableKey(key), gesture };
}

InputBinding InputBinding::midi(MidiControl control, Gesture gesture)
{
    return InputBinding { control, gesture };
}

QKeyCombination bindableKey(QKeyCombination key)
{
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
    // A symbol names the shifted key already: Plus comes as Shift with "+" on one keyboard and
    // alone on another (the keypad's), and "?" is always shifted. Letters keep their Shift, as
    // Shift+A is another key than A.
    const int code = key.key();
    // Covers "!" to "~" without A to Z, digits included: Shift with "+" becomes plain "+", while
    // Shift+A keeps its Shift. Space lies outside the range, so Shift+Space stays another key than
    // Space.
    const bool symbol = code > Qt::Key_Space && code <= Qt::Key_AsciiTilde && !(code >= Qt::Key_A && code <= Qt::Key_Z);
    if (symbol)
        modifiers &= ~Qt::ShiftModifier;
    return QKeyCombination(modifiers, key.key());
}

// Modifiers are not looked at: Ctrl+F passes here, though BindingLearner refuses to learn it.
bool isBindableKey(QKeyCombination key)
{
    switch (key.key()) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    // Tab and Shift+Tab move the keyboard focus; taking them would strand a keyboard user.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return int(key.key()) != 0;
    }
}

bool InputBinding::isValid() const
{
    if (const auto* key = std::get_if<QKeyCombination>(&trigger))
        return isBindableKey(*key);
    const MidiControl& control = std::get<MidiControl>(trigger);
    if (control.channel < 1 || control.channel > 16 || control.number < 0 || control.number > 127)
        return false;
    return !(control.kind == MidiControl::Kind::programChange && gesture == Gesture::hold);
}

QString InputBinding::toText() const
{
    const QString gestureText = gesture == Gesture::hold ? holdWord : pressWord;
    // PortableText does not vary with platform or language, so a stored line stays readable;
    // describeTrigger() uses NativeText, which does vary.
    if (const auto* key = std::get_if<QKeyCombination>(&trigger))
        return gestureText + QLatin1Char(' ') + keyWord + QLatin1Char(' ') + QKeySequence(*key).toString(QKeySequence::PortableText);
    const MidiControl& control = std::get<MidiControl>(trigger);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(gestureText, midiKindWord(control.kind), QString::number(control.number), channelWord, QString::number(control.channel));
}

std::optional<InputBinding> InputBinding::fromText(const QString& text)
{
    // Cut at the first space only: "hold key Volume Up" gives "hold" and "key Volume Up".
    const qsizetype gestureEnd = text.indexOf(QLatin1Char(' '));
    if (gestureEnd < 0)
        return std::nullopt;
    const QString gestureText = text.left(gestureEnd);
    if (gestureText != pressWord && gestureText != holdWord)
        return std::nullopt;
    const Gesture gesture = gestureText == holdWord ? Gesture::hold : Gesture::press;
    const QString rest = text.mid(gestureEnd + 1);

    if (rest.startsWith(keyWord + QLatin1Char(' '))) {
        // Key names may hold spaces ("Volume Up"); the rest of the line is the key.
        const QKeySequence sequence = QKeySequence::fromString(rest.mid(keyWord.size() + 1), QKeySequence::PortableText);
        // A text such as "A, B" parses as two combinations and is refused. The count is tested
        // first, so sequence[0] is read only when it exists.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            return std::nullopt;
        // Normalised before the comparison below, so "press key Num+5" is refused rather than
        // quietly read as "press key 5".
        const InputBinding binding { bindableKey(sequence[0]), gesture };
        // Only the form this writes is read back: "Ctrl+F", not "ctrl+f" or "Ctrl + F".
        if (binding.toText() != text)
            return std::nullopt;
        return binding;
    }

    // A doubled space yields an empty word and so a wrong count. There is no comparison with
    // toText() here: "note 060" is read and written back as "note 60".
    const QStringList words = rest.split(QLatin1Char(' '));
    if (words.size() != 4 || words[2] != channelWord)
        return std::nullopt;
    std::optional<MidiControl::Kind> kind;
    for (const MidiKindWord& entry : midiKindWords) {
        if (entry.word == words[0])
            kind = entry.kind;
    }
    // These ranges match isValid(), which leaves it one MIDI case to refuse: "hold program 5
    // channel 1" parses but is not valid.
    const std::optional<int> number = bindingNumber(words[1], 0, 127);
    const std::optional<int> channel = bindingNumber(words[3], 1, 16);
    if (!kind || !number || !channel)
        return std::nullopt;
    return InputBinding { MidiControl { *kind, *channel, *number }, gesture };
}

QString InputBinding::describe() const
{
    const QString what = describeTrigger(trigger);
    return gesture == Gesture::hold ? QStringLiteral("hold ") + what : what;
}

} // namespace quorvel
