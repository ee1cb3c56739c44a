// The data side of pedal learn: bindings of keys and MIDI controls, pressed or held, their
// stored text form, conflicts when one is learnt, the preferences and the reset to defaults.
#include "actions/input_bindings.h"
#include "platform/preference_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using Gesture = InputBinding::Gesture;
using Kind = MidiControl::Kind;

namespace {

// Expected and actual values in the tests both come through InputBinding::key, so comparing two of
// them shows that both combinations end as the same binding, not what that binding holds. The
// stored texts further down pin that.
InputBinding key(QKeyCombination combination, Gesture gesture = Gesture::press)
{
    return InputBinding::key(combination, gesture);
}

// Takes the number before the channel, while MidiControl is filled as kind, channel, number.
// midi(Kind::controlChange, 64, 10) is therefore controller 64 on channel 10, and the order must
// be swapped here and nowhere in the tables.
InputBinding midi(Kind kind, int number, int channel = 1, Gesture gesture = Gesture::press)
{
    return InputBinding::midi(MidiControl { kind, channel, number }, gesture);
}

// A few of the player's actions with the keys they have out of the box.
InputBindings defaults()
{
    // The order of these calls counts, because the tests compare the lists of bindingsOf in the
    // order of binding. The first two actions have two keys each, so that a test can take one away
    // and see that the other stays.
    InputBindings bindings;
    bindings.bind(QStringLiteral("startOrContinue"), key(Qt::Key_Return));
    bindings.bind(QStringLiteral("startOrContinue"), key(Qt::Key_PageDown));
    bindings.bind(QStringLiteral("stop"), key(Qt::Key_Space));
    bindings.bind(QStringLiteral("stop"), key(Qt::Key_PageUp));
    bindings.bind(QStringLiteral("nextSection"), key(Qt::Key_Right));
    bindings.bind(QStringLiteral("loop"), key(Qt::Key_L));
    return bindings;
}

// Lets an action that was not found be compared and printed as "(none)", where dereferencing the
// empty optional would be undefined.
std::string text(const std::optional<QString>& value)
{
    return value ? value->toStdString() : "(none)";
}

} // namespace

TEST(InputBinding, TheStoredFormReadsBackAsWritten)
{
    struct Case {
        InputBinding binding;
        QString text;
    };
    // The comma and plus rows matter because Qt's key text uses these signs itself, to part the
    // keys of a sequence and to join modifiers. Names with spaces, such as "Volume Up", show that
    // the key is the whole rest of the line and not one word.
    const Case cases[] = {
        { key(Qt::Key_Down), QStringLiteral("press key Down") },
        { key(Qt::Key_PageDown, Gesture::hold), QStringLiteral("hold key PgDown") },
        { key(Qt::Key_PageUp), QStringLiteral("press key PgUp") },
        { key(Qt::Key_VolumeUp), QStringLiteral("press key Volume Up") },
        { key(Qt::Key_VolumeDown), QStringLiteral("press key Volume Down") },
        { key(Qt::Key_MediaPlay), QStringLiteral("press key Media Play") },
        { key(Qt::Key_MediaNext), QStringLiteral("press key Media Next") },
        { key(Qt::Key_MediaTogglePlayPause), QStringLiteral("press key Toggle Media Play/Pause") },
        { key(Qt::Key_Space), QStringLiteral("press key Space") },
        { key(Qt::Key_Return), QStringLiteral("press key Return") },
        { key(Qt::Key_B), QStringLiteral("press key B") },
        { key(Qt::Key_Comma), QStringLiteral("press key ,") },
        { key(Qt::Key_Plus), QStringLiteral("press key +") },
        { key(Qt::CTRL | Qt::Key_F), QStringLiteral("press key Ctrl+F") },
        { key(Qt::SHIFT | Qt::Key_Space, Gesture::hold), QStringLiteral("hold key Shift+Space") },
        { key(Qt::Key_F5), QStringLiteral("press key F5") },
        { midi(Kind::note, 60), QStringLiteral("press note 60 channel 1") },
        { midi(Kind::controlChange, 64, 10, Gesture::hold), QStringLiteral("hold cc 64 channel 10") },
        { midi(Kind::controlChange, 0, 16), QStringLiteral("press cc 0 channel 16") },
        { midi(Kind::programChange, 127), QStringLiteral("press program 127 channel 1") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.toText(), c.text);
        // Reading is compared with the binding and not with the text written above, so an error
        // made alike in both directions still shows against the table.
        EXPECT_EQ(InputBinding::fromText(c.text), c.binding) << c.text.toStdString();
        // Validity is asked separately, since a text can be read and still give a binding that is
        // not valid, as the hold of a program change in the next test does.
        EXPECT_TRUE(c.binding.isValid()) << c.text.toStdString();
    }
}

TEST(InputBinding, ReadsOnlyWhatItWrites)
{
    // Near misses of the stored form: wrong case, a doubled space, spaces around the plus, a
    // sequence of two keys, a signed number, a word too many. The ranges are tried just outside
    // their ends: number 128 where 127 is read, channels 0 and 17 where 1 to 16 are.
    const char* notBindings[] = {
        "", "press", "tap key A", "press key", "press key Nonsense", "press key ctrl+f", "press key Ctrl + F",
        "press key A, B", "press  key A", "Press key A", "press note 128 channel 1", "press note 1 channel 0",
        "press cc 1 channel 17", "press note +1 channel 1", "press note 1 chan 1", "press note 1 channel 1 extra",
        "press pitch 1 channel 1", "press note one channel 1",
    };
    for (const char* line : notBindings)
        EXPECT_EQ(InputBinding::fromText(QString::fromUtf8(line)), std::nullopt) << '"' << line << '"';
    // Read, but no binding that can be made: a program change is over when it is sent.
    const std::optional<InputBinding> held = InputBinding::fromText(QStringLiteral("hold program 5 channel 1"));
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->isValid());
}

TEST(InputBinding, KeysAreBoundAsThePedalSendsThemAndModifiersAloneOrTabNot)
{
    EXPECT_EQ(key(Qt::KeypadModifier | Qt::Key_Down), key(Qt::Key_Down)) << "the keypad's arrow is the arrow";
    EXPECT_EQ(key(Qt::ShiftModifier | Qt::Key_Plus), key(Qt::Key_Plus)) << "a keyboard that needs Shift for +";
    EXPECT_EQ(key(Qt::ShiftModifier | Qt::Key_Question), key(Qt::Key_Question));
    // The counterpart of the symbols above: Shift is dropped where it is only needed to type the
    // sign, but kept with a letter, or Shift+A could not be bound apart from A.
    EXPECT_NE(key(Qt::ShiftModifier | Qt::Key_A), key(Qt::Key_A)) << "Shift+A is another key";
    EXPECT_NE(key(Qt::ControlModifier | Qt::Key_Plus), key(Qt::Key_Plus)) << "only Shift is implied by a symbol";
    // InputBinding::key still returns a binding for these, and the refusal shows only in isValid,
    // so code that makes a binding from a key event has to ask for it.
    for (Qt::Key alone : { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_unknown })
        EXPECT_FALSE(key(alone).isValid()) << alone;
    EXPECT_FALSE(midi(Kind::note, 128).isValid());
    // The wording for people differs from the stored form, which has a small "cc" and no "on".
    // Changing one must not change the other, or stored preferences would no longer be read.
    EXPECT_EQ(midi(Kind::controlChange, 64, 2, Gesture::hold).describe(), QStringLiteral("hold CC 64 on channel 2"));
}

TEST(InputBindings, LearningABindingAnotherActionHoldsIsAConflictTheMoveResolves)
{
    struct Case {
        const char* name;
        QString action;
        InputBinding learnt;
        // Used twice: what conflictFor has to answer before the binding is made, and what bind has
        // to report as takenFrom. Where it is empty, holderAfter is not looked at.
        std::optional<QString> conflict;
        QList<InputBinding> after;       // the learning action's bindings afterwards
        QList<InputBinding> holderAfter; // the other action's, where there was a conflict
    };
    // In the fourth row Space is learnt for startOrContinue while stop holds it. The conflict is
    // "stop", startOrContinue ends with Return, PgDown and Space, and stop is left with PgUp. In
    // the third row stop learns its own Space again, which must neither conflict nor list the key
    // twice.
    const Case cases[] = {
        { "a free key", QStringLiteral("startOrContinue"), key(Qt::Key_Down), std::nullopt,
          { key(Qt::Key_Return), key(Qt::Key_PageDown), key(Qt::Key_Down) }, {} },
        { "a MIDI controller", QStringLiteral("stop"), midi(Kind::controlChange, 64), std::nullopt,
          { key(Qt::Key_Space), key(Qt::Key_PageUp), midi(Kind::controlChange, 64) }, {} },
        { "the action's own key again", QStringLiteral("stop"), key(Qt::Key_Space), std::nullopt,
          { key(Qt::Key_Space), key(Qt::Key_PageUp) }, {} },
        { "a key of another action", QStringLiteral("startOrContinue"), key(Qt::Key_Space), QStringLiteral("stop"),
          { key(Qt::Key_Return), key(Qt::Key_PageDown), key(Qt::Key_Space) }, { key(Qt::Key_PageUp) } },
        { "a hold of another action's key is no conflict", QStringLiteral("loop"), key(Qt::Key_PageDown, Gesture::hold),
          std::nullopt, { key(Qt::Key_L), key(Qt::Key_PageDown, Gesture::hold) }, {} },
        { "the same key with a modifier is another key", QStringLiteral("loop"), key(Qt::SHIFT | Qt::Key_Right),
          std::nullopt, { key(Qt::Key_L), key(Qt::SHIFT | Qt::Key_Right) }, {} },
        { "a new action", QStringLiteral("whereAmI"), key(Qt::Key_W), std::nullopt, { key(Qt::Key_W) }, {} },
    };
    for (const Case& c : cases) {
        InputBindings bindings = defaults();
        // Has to be asked before bind, which moves the binding at once: afterwards no other action
        // holds it and there would be no conflict to find.
        EXPECT_EQ(bindings.conflictFor(c.action, c.learnt), c.conflict) << c.name;
        const InputBindings::Bound bound = bindings.bind(c.action, c.learnt);
        EXPECT_TRUE(bound.bound) << c.name;
        EXPECT_EQ(bound.takenFrom, c.conflict) << c.name;
        EXPECT_EQ(bindings.bindingsOf(c.action), c.after) << c.name;
        if (c.conflict) {
            EXPECT_EQ(bindings.bindingsOf(*c.conflict), c.holderAfter) << c.name;
        }
        EXPECT_EQ(bindings.actionFor(c.learnt), c.action) << c.name;
    }
}

TEST(InputBindings, APressAndAHoldOfOnePedalRaiseTwoActions)
{
    InputBindings bindings;
    const MidiControl pedal { Kind::controlChange, 1, 64 };
    bindings.bind(QStringLiteral("startOrContinue"), InputBinding::midi(pedal));
    // hasHold is asked about the control and not about a binding, so a press alone must not count.
    EXPECT_FALSE(bindings.hasHold(pedal));
    bindings.bind(QStringLiteral("stop"), InputBinding::midi(pedal, Gesture::hold));
    EXPECT_TRUE(bindings.hasHold(pedal));
    EXPECT_EQ(text(bindings.actionFor(InputBinding::midi(pedal))), "startOrContinue");
    EXPECT_EQ(text(bindings.actionFor(InputBinding::midi(pedal, Gesture::hold))), "stop");
    // bind refuses a binding that is not valid and says so in `bound`. The refusal leaves the
    // pedal's hold on stop, which the unbind below still has to find.
    EXPECT_FALSE(bindings.bind(QStringLiteral("stop"), midi(Kind::programChange, 3, 1, Gesture::hold)).bound);
    EXPECT_TRUE(bindings.unbind(QStringLiteral("stop"), InputBinding::midi(pedal, Gesture::hold)));
    EXPECT_FALSE(bindings.hasHold(pedal));
}

TEST(InputBindings, StoredReadBackAndResetToTheDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.ini"));
    InputBindings learnt = defaults();
    learnt.bind(QStringLiteral("startOrContinue"), key(Qt::Key_Down));
    // These changes differ in kind: a further key, a MIDI control on a channel other than 1, and a
    // hold of PgDown, whose press stays with startOrContinue.
    learnt.bind(QStringLiteral("stop"), midi(Kind::controlChange, 64, 3));
    learnt.bind(QStringLiteral("stop"), key(Qt::Key_PageDown, Gesture::hold));
    // An emptied action must be stored as empty. If it were merely left out, reading would give it
    // its default L again.
    learnt.clear(QStringLiteral("loop"));
    {
        // Each store is destroyed before the next one opens the same path, so what is read later
        // cannot come from the object that wrote it.
        PreferenceStore preferences(file);
        EXPECT_EQ(InputBindings::stored(preferences, defaults()), defaults()) << "nothing stored yet";
        learnt.store(preferences);
    }
    {
        PreferenceStore preferences(file);
        const InputBindings read = InputBindings::stored(preferences, defaults());
        EXPECT_EQ(read, learnt);
        EXPECT_TRUE(read.bindingsOf(QStringLiteral("loop")).isEmpty()) << "a cleared action stays without keys";
        InputBindings::resetStored(preferences);
    }
    PreferenceStore preferences(file);
    EXPECT_EQ(InputBindings::stored(preferences, defaults()), defaults());
}

TEST(InputBindings, AHandEditedListKeepsWhatReadsAndNamesTheRest)
{
    // Three lines are at fault: the unknown key, Down given to stop after startOrContinue has it,
    // and the line without an equals sign. "loop =" is no fault, it empties the action.
    const QStringList lines {
        QStringLiteral("startOrContinue = press key Down"),
        QStringLiteral("startOrContinue = press key Nonsense"),
        QStringLiteral("stop = press key Down"),
        QStringLiteral("stop = press cc 64 channel 1"),
        QStringLiteral("just words"),
        QStringLiteral("loop ="),
    };
    const InputBindings::Read read = InputBindings::fromText(lines, defaults());
    // Naming an action replaces its defaults, so Return and PgDown are gone although only Down was
    // read.
    EXPECT_EQ(read.bindings.bindingsOf(QStringLiteral("startOrContinue")), (QList<InputBinding> { key(Qt::Key_Down) }));
    // In a list the first action to name a binding keeps it, unlike bind, which moves it to the
    // last one.
    EXPECT_EQ(read.bindings.bindingsOf(QStringLiteral("stop")), (QList<InputBinding> { midi(Kind::controlChange, 64) }));
    EXPECT_TRUE(read.bindings.bindingsOf(QStringLiteral("loop")).isEmpty());
    // An action the list does not name keeps its defaults.
    EXPECT_EQ(read.bindings.bindingsOf(QStringLiteral("nextSection")), (QList<InputBinding> { key(Qt::Key_Right) }));
    // Stops the test before the index below is used on a shorter list. Problem 1 is the second
    // Down, after the unknown key.
    ASSERT_EQ(read.problems.size(), 3) << read.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(read.problems[1].contains(QStringLiteral("bound to startOrContinue already")));
}

TEST(InputBindings, ADefaultThatANamedActionTookIsNotGivenTwice)
{
    // Space was learnt for starting; stop is not named, and its default Space stays with start.
    const InputBindings read = InputBindings::fromText({ QStringLiteral("startOrContinue = press key Space") }, defaults()).bindings;
    EXPECT_EQ(text(read.actionFor(key(Qt::Key_Space))), "startOrContinue");
    // A default is left out singly when a named action has it, so stop loses Space but keeps PgUp.
    EXPECT_EQ(read.bindingsOf(QStringLiteral("stop")), (QList<InputBinding> { key(Qt::Key_PageUp) }));
}
