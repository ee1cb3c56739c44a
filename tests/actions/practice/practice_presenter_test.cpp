// The practice presenter without widgets, on the playback holder in virtual time with a simulated
// engine: every default key of the table and the intent it raises, keys with modifiers and held
// keys, one-pedal mode, actions that may not act now, on-screen controls in performance mode,
// the modes row, replaced bindings (a press and a hold, MIDI pedals, stored and reset), the names
// keys are written and read by, and what a screen reader is told of the music.
#include "actions/practice/practice_presenter.h"

#include "platform/detached_task.h"
#include "platform/preference_store.h"
#include "providers/navigation_provider.h"

#include "../../providers/playlist/playlist_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Three sections of thirty seconds; the first continues by itself at 25 s.
struct Practice : PlaylistHarness {
    Practice()
    {
        movement = makeMovement("m1", 1, { { "a", 30000, 25000, true }, { "b", 30000 }, { "c", 30000 } });
        score = makeScore("score-1", { movement });
        provideFiles(score);
        startSession(score, { movement });
        provider.setMovementIndexByKey("m1");
        scheduler.advance(0);
    }
    QString current() const { return provider.playlist().current().sectionKey.value_or(QString()); }
    bool press(Qt::Key key, bool autoRepeat = false)
    {
        const bool taken = presenter.handleKey(QKeyCombination(key), autoRepeat);
        scheduler.advance(10);
        return taken;
    }
    void release(Qt::Key key)
    {
        presenter.handleKeyRelease(QKeyCombination(key));
        scheduler.advance(10);
    }
    void pedal(const MidiControl& control, bool pressed)
    {
        presenter.handlePedal({ control, pressed });
        scheduler.advance(10);
    }
    bool playing() const { return provider.transport().isPlaying(); }
    // The defaults with one more binding.
    void bindAlso(const QString& action, const InputBinding& binding)
    {
        InputBindings bindings = presenter.bindings();
        bindings.bind(action, binding);
        presenter.setBindings(bindings);
    }

    Movement movement;
    Score score;
    NavigationProvider navigation;
    PracticePresenter presenter { provider, navigation, scheduler };
};

TEST(PracticePresenter, EveryDefaultKeyRaisesItsIntent)
{
    struct Case {
        Qt::Key key;
        PracticeIntent intent;
    };
    const Case cases[] = {
        { Qt::Key_Left, PracticeIntent::HandlePreviousSection },
        { Qt::Key_Right, PracticeIntent::HandleNextSection },
        { Qt::Key_Return, PracticeIntent::StartOrContinue },
        { Qt::Key_Enter, PracticeIntent::StartOrContinue },
        { Qt::Key_PageDown, PracticeIntent::StartOrContinue },
        { Qt::Key_Space, PracticeIntent::Stop },
        { Qt::Key_PageUp, PracticeIntent::Stop },
        { Qt::Key_L, PracticeIntent::Loop },
        { Qt::Key_P, PracticeIntent::PerfMode },
        { Qt::Key_S, PracticeIntent::Skip },
        { Qt::Key_Escape, PracticeIntent::Exit },
        { Qt::Key_A, PracticeIntent::AutoContinue },
        { Qt::Key_M, PracticeIntent::ToggleMetronomeIntent },
        { Qt::Key_Comma, PracticeIntent::DecreaseVolumeIntent },
        { Qt::Key_Period, PracticeIntent::IncreaseVolumeIntent },
        { Qt::Key_B, PracticeIntent::EnableMetronomeBellIntent },
        { Qt::Key_F, PracticeIntent::OpenGlobalSearchIntent },
        { Qt::Key_O, PracticeIntent::OpenSessionDialogIntent },
        { Qt::Key_Up, PracticeIntent::IncreaseSectionVolumeIntent },
        { Qt::Key_Down, PracticeIntent::DecreaseSectionVolumeIntent },
        { Qt::Key_R, PracticeIntent::ToggleRecordingIntent },
        { Qt::Key_T, PracticeIntent::TapAlongIntent },
        { Qt::Key_Minus, PracticeIntent::TempoDownIntent },
        { Qt::Key_Plus, PracticeIntent::TempoUpIntent },
        { Qt::Key_Equal, PracticeIntent::TempoUpIntent },
        { Qt::Key_Backspace, PracticeIntent::LadderStepBackIntent },
        { Qt::Key_C, PracticeIntent::CountInIntent },
    };
    const PracticeKeyMap keys = PracticeKeyMap::defaults();
    for (const Case& c : cases)
        EXPECT_EQ(keys.intentFor(QKeyCombination(c.key)), c.intent) << QKeySequence(c.key).toString().toStdString();
    for (Qt::Key unbound : { Qt::Key_Tab, Qt::Key_Home, Qt::Key_Z, Qt::Key_1 })
        EXPECT_FALSE(keys.intentFor(QKeyCombination(unbound))) << QKeySequence(unbound).toString().toStdString();
    EXPECT_FALSE(keys.intentFor(Qt::SHIFT | Qt::Key_L));
    EXPECT_FALSE(keys.intentFor(Qt::CTRL | Qt::Key_F));
    // Every intent of the table has a row and, by default, a key.
    for (const ShortcutAction& action : practiceActions()) {
        EXPECT_EQ(&shortcutAction(action.intent), &action);
        EXPECT_FALSE(keys.keysFor(action.intent).isEmpty()) << action.name.toStdString();
    }
}

// What each key does to the holder, pressed once with the session stopped at the first section.
TEST(PracticePresenter, KeysActOnTheHolder)
{
    struct Case {
        const char* what;
        Qt::Key key;
        std::function<QString(Practice&)> observe;
        const char* expected;
    };
    const auto looped = [](Practice& p) { return QString::number(p.provider.playlist().isSectionLooped()); };
    const auto performance = [](Practice& p) { return QString::number(p.provider.playlist().performanceMode()); };
    const auto skipped = [](Practice& p) { return QString::number(p.provider.playlist().currentSection()->skipped); };
    const auto muted = [](Practice& p) { return QString::number(p.provider.metronome().isMuted()); };
    const auto volume = [](Practice& p) { return QString::number(p.provider.metronome().volume()); };
    const auto sectionVolume = [](Practice& p) { return QString::number(p.provider.playlist().currentSection()->sectionVolume); };
    const auto section = [](Practice& p) { return p.current(); };
    const auto playing = [](Practice& p) { return QString::number(p.provider.transport().isPlaying()); };
    const auto autoContinue = [](Practice& p) { return QString::number(*p.provider.playlist().currentSection()->autoContinue); };
    const auto tempo = [](Practice& p) { return QString::number(p.provider.tempo().currentTempo().value_or(0)); };
    const auto countIn = [](Practice& p) { return QString::number(p.provider.countIn().isEnabled()); };
    const Case cases[] = {
        { "Enter starts", Qt::Key_Return, playing, "1" },
        { "Page Down starts", Qt::Key_PageDown, playing, "1" },
        { "Right steps on", Qt::Key_Right, section, "b" },
        { "Left at the first section stays", Qt::Key_Left, section, "a" },
        { "L loops", Qt::Key_L, looped, "1" },
        { "P switches performance mode on", Qt::Key_P, performance, "1" },
        { "S skips", Qt::Key_S, skipped, "1" },
        { "A switches auto-continue off", Qt::Key_A, autoContinue, "0" },
        { "M unmutes the metronome", Qt::Key_M, muted, "0" },
        { "Comma lowers the metronome", Qt::Key_Comma, volume, "0.4" },
        { "Period raises the metronome", Qt::Key_Period, volume, "0.6" },
        { "Up raises the section volume", Qt::Key_Up, sectionVolume, "1.1" },
        { "Down lowers the section volume", Qt::Key_Down, sectionVolume, "0.9" },
        { "Plus takes the next tempo", Qt::Key_Plus, tempo, "75" },
        { "Equal is Plus without Shift", Qt::Key_Equal, tempo, "75" },
        { "Minus at the slowest tempo stays", Qt::Key_Minus, tempo, "60" },
        { "C switches the count-in on", Qt::Key_C, countIn, "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Practice p;
        p.provider.setMetronomeVolume(0.5);
        if (!p.provider.metronome().isMuted())
            p.provider.toggleMetronomeMuted();
        EXPECT_TRUE(p.press(c.key));
        EXPECT_EQ(c.observe(p), QString::fromLatin1(c.expected));
    }
}

// Backspace, "too fast", belongs to a ladder: without one (or in performance mode, which ignores
// ladders) it does nothing; with one it goes a rung back.
TEST(PracticePresenter, BackspaceStepsTheLadderBackOnlyWhereThereIsOne)
{
    Practice p;
    EXPECT_FALSE(p.presenter.isEnabled(PracticeIntent::LadderStepBackIntent, PracticePresenter::Source::key));
    p.provider.setLadder("a", TempoLadder { 60, 75, 2, false });
    p.scheduler.advance(0);
    p.provider.setUserTempo(75, "a");
    p.scheduler.advance(0);
    p.provider.setPerformanceMode(true);
    EXPECT_FALSE(p.presenter.isEnabled(PracticeIntent::LadderStepBackIntent, PracticePresenter::Source::key));
    p.provider.setPerformanceMode(false);
    EXPECT_TRUE(p.press(Qt::Key_Backspace));
    EXPECT_EQ(p.provider.tempo().currentTempo(), 60);
    // A held key steps one rung only.
    p.press(Qt::Key_Plus);
    p.press(Qt::Key_Backspace, true);
    EXPECT_EQ(p.provider.tempo().currentTempo(), 75);
}

TEST(PracticePresenter, EscapeStopsAndShowsTheScoreScreen)
{
    Practice p;
    p.navigation.setNavigationIndex(NavigationProvider::practice);
    p.press(Qt::Key_Return);
    ASSERT_TRUE(p.provider.transport().isPlaying());
    p.press(Qt::Key_Escape);
    p.scheduler.advance(200);
    EXPECT_FALSE(p.provider.transport().isPlaying());
    EXPECT_EQ(p.navigation.currentIndex(), int(NavigationProvider::score));
}

TEST(PracticePresenter, EnterActsOncePerPressAndArrowsRepeat)
{
    Practice p;
    p.press(Qt::Key_Return);
    p.scheduler.advance(26000);
    ASSERT_EQ(p.current(), "b");
    // Within the last five seconds of "b" a press continues; a held key does not.
    p.scheduler.advance(26000);
    EXPECT_TRUE(p.press(Qt::Key_Return, true));
    EXPECT_TRUE(p.press(Qt::Key_PageDown, true));
    EXPECT_EQ(p.current(), "b");
    p.press(Qt::Key_PageDown);
    EXPECT_EQ(p.current(), "c");

    Practice held;
    held.press(Qt::Key_Right);
    held.press(Qt::Key_Right, true);
    EXPECT_EQ(held.current(), "c");
}

TEST(PracticePresenter, OnePedalModeLeavesStopWithoutKeysButTakesThem)
{
    Practice p;
    p.press(Qt::Key_Return);
    p.provider.setOnePedalMode(true);
    EXPECT_TRUE(p.presenter.keysOf(PracticeIntent::Stop).isEmpty());
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_PageUp }) {
        // The key still belongs to the screen (it scrolls nothing), and does nothing.
        EXPECT_TRUE(p.press(key));
        EXPECT_TRUE(p.provider.transport().isPlaying());
    }
    // The on-screen stop button still stops.
    p.presenter.trigger(PracticeIntent::Stop);
    p.scheduler.advance(10);
    EXPECT_FALSE(p.provider.transport().isPlaying());
    p.provider.setOnePedalMode(false);
    EXPECT_EQ(p.presenter.keysOf(PracticeIntent::Stop), (QList<QKeyCombination> { Qt::Key_Space, Qt::Key_PageUp }));
}

TEST(PracticePresenter, WhatMayActNow)
{
    Practice p;
    using Source = PracticePresenter::Source;
    // Loop and skip: the keys act in performance mode, the on-screen controls do not.
    p.provider.setPerformanceMode(true);
    for (PracticeIntent intent : { PracticeIntent::Loop, PracticeIntent::Skip }) {
        EXPECT_TRUE(p.presenter.isEnabled(intent, Source::key));
        EXPECT_FALSE(p.presenter.isEnabled(intent, Source::control));
    }
    p.presenter.trigger(PracticeIntent::Loop, Source::control);
    p.scheduler.advance(10);
    EXPECT_FALSE(p.provider.playlist().isSectionLooped());
    p.press(Qt::Key_L);
    EXPECT_TRUE(p.provider.playlist().isSectionLooped());
    p.provider.setPerformanceMode(false);

    // The modes row's actions act only while the wide body shows it; their keys are still taken.
    p.presenter.setModesRowShown(false);
    EXPECT_TRUE(p.press(Qt::Key_Up));
    EXPECT_DOUBLE_EQ(p.provider.playlist().currentSection()->sectionVolume, 1.0);
    QSignalSpy sessionAsked(&p.presenter, &PracticePresenter::sessionDialogRequested);
    p.press(Qt::Key_O);
    EXPECT_EQ(sessionAsked.count(), 0);
    p.presenter.setModesRowShown(true);
    p.press(Qt::Key_O);
    EXPECT_EQ(sessionAsked.count(), 1);

    // Auto-continue needs a section that has a setting to switch; "b" has none.
    p.press(Qt::Key_Right);
    EXPECT_FALSE(p.presenter.isEnabled(PracticeIntent::AutoContinue, Source::key));

    // Without a recorder (as on the command line) the recorder's keys are taken and do nothing.
    for (PracticeIntent intent : { PracticeIntent::ToggleRecordingIntent, PracticeIntent::TapAlongIntent })
        EXPECT_FALSE(p.presenter.isEnabled(intent, Source::key));
    EXPECT_TRUE(p.press(Qt::Key_R));
    EXPECT_TRUE(p.press(Qt::Key_T));
}

TEST(PracticePresenter, TheBindingsAreReplacedWholeAndTheLogNamesWhatRan)
{
    Practice p;
    QSignalSpy handled(&p.presenter, &PracticePresenter::keyHandled);
    QSignalSpy changed(&p.presenter, &PracticePresenter::bindingsChanged);
    // A pedal that sends F5 and F6, learnt in place of Enter and Space.
    InputBindings learnt;
    learnt.bind(QStringLiteral("StartOrContinue"), InputBinding::key(Qt::Key_F5));
    learnt.bind(QStringLiteral("Stop"), InputBinding::key(Qt::Key_F6));
    p.presenter.setBindings(learnt);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p.presenter.keysOf(PracticeIntent::StartOrContinue), (QList<QKeyCombination> { Qt::Key_F5 }));
    EXPECT_FALSE(p.press(Qt::Key_Return)) << "Enter is no longer the screen's";
    EXPECT_FALSE(p.provider.transport().isPlaying());
    EXPECT_TRUE(p.press(Qt::Key_F5));
    EXPECT_TRUE(p.provider.transport().isPlaying());
    ASSERT_EQ(handled.count(), 1);
    EXPECT_EQ(handled.at(0).at(1).toString(), QStringLiteral("StartOrContinue"));
    // A held key that acts once per press is logged with no action.
    p.press(Qt::Key_F5, true);
    ASSERT_EQ(handled.count(), 2);
    EXPECT_TRUE(handled.at(1).at(1).toString().isEmpty());
    // Binding a key again moves it.
    PracticeKeyMap pedal = PracticeKeyMap::fromBindings(learnt);
    pedal.bind(QKeyCombination(Qt::Key_F5), PracticeIntent::Stop);
    EXPECT_EQ(pedal.keysFor(PracticeIntent::Stop), (QList<QKeyCombination> { Qt::Key_F6, Qt::Key_F5 }));
    EXPECT_TRUE(pedal.keysFor(PracticeIntent::StartOrContinue).isEmpty());
}

TEST(PracticeKeyNames, AsTheHelpTableWritesThemAndBack)
{
    struct Case {
        Qt::Key key;
        const char* name;
    };
    const Case cases[] = {
        { Qt::Key_Return, "Enter" }, { Qt::Key_Space, "Space" }, { Qt::Key_PageDown, "Page Down" },
        { Qt::Key_PageUp, "Page Up" }, { Qt::Key_Left, "Left" }, { Qt::Key_Right, "Right" },
        { Qt::Key_Up, "Up" }, { Qt::Key_Down, "Down" }, { Qt::Key_Escape, "Esc" },
        { Qt::Key_Comma, "Comma" }, { Qt::Key_Period, "Period" }, { Qt::Key_S, "S" }, { Qt::Key_F5, "F5" },
        { Qt::Key_Minus, "Minus" }, { Qt::Key_Plus, "Plus" }, { Qt::Key_Backspace, "Backspace" }, { Qt::Key_Equal, "=" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyName(QKeyCombination(c.key)), QString::fromLatin1(c.name));
        EXPECT_EQ(keyFromName(QString::fromLatin1(c.name)), QKeyCombination(c.key)) << c.name;
    }
    EXPECT_EQ(keyName(QKeyCombination(Qt::Key_Enter)), QStringLiteral("Enter"));
    EXPECT_EQ(keyFromName(QStringLiteral("page down")), QKeyCombination(Qt::Key_PageDown));
    EXPECT_EQ(keyFromName(QStringLiteral("l")), QKeyCombination(Qt::Key_L));
    for (const char* unknown : { "", "Pedal", "Ctrl+S, S", "Enterprise" })
        EXPECT_FALSE(keyFromName(QString::fromLatin1(unknown))) << unknown;
}

TEST(PracticePresenter, PagesAreThoseOfTheCurrentAndTheNextSection)
{
    Practice p;
    p.press(Qt::Key_Return);
    EXPECT_EQ(p.presenter.pages().current, QStringLiteral("a"));
    EXPECT_FALSE(p.presenter.pages().next);
    // Five seconds in, the next section's page is shown, marked as the next one; the page of the
    // section that sounds is still the current one.
    p.scheduler.advance(5100);
    EXPECT_EQ(p.presenter.pages().current, QStringLiteral("a"));
    EXPECT_EQ(p.presenter.pages().next, QStringLiteral("b"));
}

using Gesture = InputBinding::Gesture;
const MidiControl footNote { MidiControl::Kind::note, 1, 60 };
const MidiControl footSwitch { MidiControl::Kind::controlChange, 10, 64 };

TEST(PracticePresenter, TheDefaultBindingsAreTheTablesKeys)
{
    const InputBindings defaults = PracticePresenter::defaultBindings();
    for (const ShortcutAction& action : practiceActions()) {
        QList<InputBinding> keys;
        for (const QKeyCombination& key : action.activators)
            keys << InputBinding::key(key);
        EXPECT_EQ(defaults.bindingsOf(action.name), keys) << action.name.toStdString();
        EXPECT_EQ(shortcutActionNamed(action.name), &action);
    }
    EXPECT_EQ(PracticeKeyMap::fromBindings(defaults), PracticeKeyMap::defaults());
    EXPECT_FALSE(shortcutActionNamed(QStringLiteral("NoSuchAction")));
}

// A pedal that sends the Down arrow, bound to start-or-continue: Down lowers the section volume
// by default, so the binding is taken from there, as the pedal preferences do once the person
// agrees.
TEST(PracticePresenter, APedalSendingDownStartsAndContinues)
{
    Practice p;
    InputBindings bindings = p.presenter.bindings();
    const InputBinding down = InputBinding::key(Qt::Key_Down);
    EXPECT_EQ(bindings.conflictFor(QStringLiteral("StartOrContinue"), down), QStringLiteral("DecreaseSectionVolumeIntent"));
    bindings.bind(QStringLiteral("StartOrContinue"), down);
    p.presenter.setBindings(bindings);
    EXPECT_TRUE(p.presenter.keysOf(PracticeIntent::DecreaseSectionVolumeIntent).isEmpty());
    EXPECT_TRUE(p.press(Qt::Key_Down));
    EXPECT_TRUE(p.playing());
    EXPECT_DOUBLE_EQ(p.provider.playlist().currentSection()->sectionVolume, 1.0);
    // Keys a page-turner may send, and the keypad's arrows, which a binding does not tell apart.
    for (Qt::Key key : { Qt::Key_VolumeUp, Qt::Key_MediaNext, Qt::Key_MediaTogglePlayPause, Qt::Key_J })
        p.bindAlso(QStringLiteral("Loop"), InputBinding::key(key));
    const bool looped = p.provider.playlist().isSectionLooped();
    EXPECT_TRUE(p.press(Qt::Key_VolumeUp));
    EXPECT_NE(p.provider.playlist().isSectionLooped(), looped);
    EXPECT_TRUE(p.presenter.handleKey(Qt::KeypadModifier | Qt::Key_Down));
    // Plus as a keyboard types it, with Shift, is the tempo key.
    EXPECT_TRUE(p.presenter.handleKey(Qt::ShiftModifier | Qt::Key_Plus));
}

TEST(PracticePresenter, APressAndAHoldOfOneKeyAreTwoActions)
{
    Practice p;
    p.bindAlso(QStringLiteral("Stop"), InputBinding::key(Qt::Key_PageDown, Gesture::hold));
    // A tap acts as it is let go: until then it may still become the hold.
    EXPECT_TRUE(p.press(Qt::Key_PageDown));
    EXPECT_FALSE(p.playing());
    p.release(Qt::Key_PageDown);
    EXPECT_TRUE(p.playing());
    // Held: the repeats do nothing, the hold stops at half a second, the release nothing more.
    p.press(Qt::Key_PageDown);
    p.scheduler.advance(200);
    EXPECT_TRUE(p.press(Qt::Key_PageDown, true));
    EXPECT_TRUE(p.playing());
    p.scheduler.advance(300);
    EXPECT_FALSE(p.playing());
    p.release(Qt::Key_PageDown);
    EXPECT_FALSE(p.playing());
    // Enter has no hold: it acts as it goes down.
    p.presenter.handleKey(QKeyCombination(Qt::Key_Return));
    p.scheduler.advance(0);
    EXPECT_TRUE(p.playing());
}

TEST(PracticePresenter, AKeyWhoseReleaseWentElsewhereIsNotLeftHeld)
{
    Practice p;
    p.bindAlso(QStringLiteral("Stop"), InputBinding::key(Qt::Key_PageDown, Gesture::hold));
    // Held while the keyboard went to another program: neither the press nor the hold acts.
    p.press(Qt::Key_PageDown);
    p.presenter.releaseKeys();
    p.scheduler.advance(1000);
    p.release(Qt::Key_PageDown);
    EXPECT_FALSE(p.playing());
    // A press whose release was not seen is over when the key goes down again.
    p.press(Qt::Key_PageDown);
    p.press(Qt::Key_PageDown);
    p.release(Qt::Key_PageDown);
    EXPECT_TRUE(p.playing());
    // Two presses of a key without a hold, their releases unseen, act twice.
    Practice twice;
    twice.press(Qt::Key_Right);
    twice.press(Qt::Key_Right);
    EXPECT_EQ(twice.current(), "c");
}

TEST(PracticePresenter, MidiPedalsActThroughTheSameTableAndRules)
{
    Practice p;
    p.bindAlso(QStringLiteral("StartOrContinue"), InputBinding::midi(footNote));
    p.bindAlso(QStringLiteral("Stop"), InputBinding::midi(footSwitch));
    p.bindAlso(QStringLiteral("Loop"), InputBinding::midi(footSwitch, Gesture::hold));
    QSignalSpy handled(&p.presenter, &PracticePresenter::pedalHandled);
    p.pedal(footNote, true);
    EXPECT_TRUE(p.playing());
    p.pedal(footNote, false);
    // The switch has a hold too: its press stops as it is let go, its hold loops.
    p.pedal(footSwitch, true);
    p.scheduler.advance(600);
    EXPECT_TRUE(p.playing());
    EXPECT_TRUE(p.provider.playlist().isSectionLooped());
    p.pedal(footSwitch, false);
    p.pedal(footSwitch, true);
    p.pedal(footSwitch, false);
    EXPECT_FALSE(p.playing());
    ASSERT_EQ(handled.count(), 3);
    EXPECT_EQ(handled.at(0).at(1).toString(), QStringLiteral("StartOrContinue"));
    EXPECT_EQ(handled.at(1).at(1).toString(), QStringLiteral("Loop"));
    EXPECT_EQ(handled.at(2).at(1).toString(), QStringLiteral("Stop"));
    // One-pedal mode leaves the stop pedal without effect, as the stop keys.
    p.pedal(footNote, true);
    p.pedal(footNote, false);
    p.provider.setOnePedalMode(true);
    p.pedal(footSwitch, true);
    p.pedal(footSwitch, false);
    EXPECT_TRUE(p.playing());
    EXPECT_TRUE(handled.last().at(1).toString().isEmpty());
    // A control nothing is bound to does nothing and is told nowhere.
    const qsizetype told = handled.count();
    p.pedal({ MidiControl::Kind::controlChange, 1, 11 }, true);
    EXPECT_EQ(handled.count(), told);
}

TEST(PracticePresenter, BindingsAreKeptInThePreferencesAndResetToTheDefaults)
{
    QTemporaryDir dir;
    PreferenceStore store(dir.filePath(QStringLiteral("preferences.ini")));
    InputBindings learnt;
    {
        Practice p;
        p.presenter.keepBindingsIn(store);
        EXPECT_EQ(p.presenter.bindings(), PracticePresenter::defaultBindings());
        EXPECT_FALSE(store.contains(PreferenceKeys::inputBindings));
        learnt = p.presenter.bindings();
        learnt.bind(QStringLiteral("StartOrContinue"), InputBinding::key(Qt::Key_Down));
        learnt.bind(QStringLiteral("Stop"), InputBinding::midi(footSwitch));
        p.presenter.setBindings(learnt);
        EXPECT_TRUE(store.contains(PreferenceKeys::inputBindings));
    }
    Practice again;
    again.presenter.keepBindingsIn(store);
    EXPECT_EQ(again.presenter.bindings(), learnt);
    EXPECT_TRUE(again.presenter.keysOf(PracticeIntent::DecreaseSectionVolumeIntent).isEmpty());
    QSignalSpy changed(&again.presenter, &PracticePresenter::bindingsChanged);
    again.presenter.resetBindings();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(store.contains(PreferenceKeys::inputBindings));
    EXPECT_EQ(again.presenter.bindings(), PracticePresenter::defaultBindings());
}

// What a screen reader is told of each change, from the presenter's one place.
TEST(PracticeAnnouncements, EachChangeIsToldInWords)
{
    struct Case {
        const char* what;
        std::function<void(Practice&)> before;
        std::function<void(Practice&)> change;
        QStringList told;
    };
    const auto nothing = [](Practice&) {};
    const auto playing = [](Practice& p) { p.press(Qt::Key_Return); };
    const auto key = [](Qt::Key key) { return [key](Practice& p) { p.press(key); }; };
    const auto chooseTempo75 = [](Practice& p) {
        startDetached(p.provider.setUserTempo(75, QStringLiteral("a")), QStringLiteral("choosing a tempo"));
        p.scheduler.advance(100);
    };
    const auto onTheLadder = [](Practice& p) { p.provider.setLadder("a", TempoLadder { 60, 75, 2, false }); };
    const auto onTheLaddersTop = [chooseTempo75](Practice& p) {
        p.provider.setLadder("a", TempoLadder { 60, 75, 2, false });
        chooseTempo75(p);
    };
    const auto soundOn = [](Practice& p) {
        p.provider.setMetronomeVolume(0.5);
        if (p.provider.metronome().isMuted())
            p.provider.toggleMetronomeMuted();
    };
    const Case cases[] = {
        { "Enter starts", nothing, key(Qt::Key_Return), { "Playing a at 60" } },
        { "the marker continues", playing, [](Practice& p) { p.scheduler.advance(25500); }, { "b" } },
        { "Right while playing moves on", playing, key(Qt::Key_Right), { "b" } },
        { "Right while stopped chooses", nothing, key(Qt::Key_Right), { "b" } },
        { "Space stops", playing, key(Qt::Key_Space), { "Stopped" } },
        { "L loops and unloops", nothing, [](Practice& p) { p.press(Qt::Key_L); p.press(Qt::Key_L); }, { "Loop on", "Loop off" } },
        { "S skips", nothing, key(Qt::Key_S), { "Skip on" } },
        { "A switches auto-continue off", nothing, key(Qt::Key_A), { "Auto-continue off" } },
        { "P", nothing, key(Qt::Key_P), { "Performance mode on" } },
        { "M", soundOn, key(Qt::Key_M), { "Metronome off" } },
        { "Comma", soundOn, key(Qt::Key_Comma), { "Metronome volume 40 %" } },
        { "B", nothing, key(Qt::Key_B), { "Downbeat bell off" } },
        { "C", nothing, key(Qt::Key_C), { "Count-in on" } },
        { "Up", nothing, key(Qt::Key_Up), { "Section volume 110 %" } },
        { "a new tempo", nothing, chooseTempo75, { "Tempo 75" } },
        { "the ladder one rung back", onTheLaddersTop, key(Qt::Key_Backspace), { "Ladder at 60, rung 1 of 2", "Tempo 60" } },
        { "the ladder at its start", onTheLadder, key(Qt::Key_Backspace), { "The ladder is at its start, 60 bpm" } },
        { "Minus at the slowest tempo", nothing, key(Qt::Key_Minus), { "60 bpm is the slowest tempo" } },
        { "a new tempo while playing a section without a click track", playing, chooseTempo75,
          { "Tempo 75 from the next start: this section has no click track" } },
        { "W while playing", [](Practice& p) { p.press(Qt::Key_Return); p.scheduler.advance(2000); }, key(Qt::Key_W),
          { "Playing a, 2 seconds of 30 seconds, tempo 60, next b" } },
        { "W while stopped at the last section", [](Practice& p) { p.press(Qt::Key_Right); p.press(Qt::Key_Right); },
          key(Qt::Key_W), { "Stopped at c, 0 seconds of 30 seconds, tempo 60, last section" } },
        { "W in a looped section", key(Qt::Key_L), key(Qt::Key_W),
          { "Stopped at a, 0 seconds of 30 seconds, tempo 60, looping" } },
        { "a part with news of its own", nothing,
          [](Practice& p) { p.presenter.announce(AnnouncementKind::countIn, QStringLiteral("Count-in, 4 beats")); },
          { "Count-in, 4 beats" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Practice p;
        c.before(p);
        p.scheduler.advance(100);
        QSignalSpy told(&p.presenter, &PracticePresenter::announcement);
        c.change(p);
        p.scheduler.advance(100);
        QStringList texts;
        for (const QList<QVariant>& announcement : told)
            texts << announcement.at(1).toString();
        EXPECT_EQ(texts, c.told);
    }
}

TEST(PracticeAnnouncements, ASessionStartingSaysNothing)
{
    PlaylistHarness harness;
    NavigationProvider navigation;
    PracticePresenter presenter { harness.provider, navigation, harness.scheduler };
    QSignalSpy told(&presenter, &PracticePresenter::announcement);
    const Movement movement = makeMovement("m1", 1, { { "a", 30000 }, { "b", 30000 } });
    const Score score = makeScore("score-1", { movement });
    harness.provideFiles(score);
    harness.startSession(score, { movement });
    harness.scheduler.advance(100);
    EXPECT_EQ(told.count(), 0);
}

TEST(PracticeAnnouncements, DurationsInWords)
{
    struct Case {
        qint64 ms;
        const char* words;
    };
    const Case cases[] = { { 0, "0 seconds" }, { 1999, "1 second" }, { 42000, "42 seconds" }, { 60000, "1 minute" },
                           { 61000, "1 minute 1 second" }, { 125000, "2 minutes 5 seconds" } };
    for (const Case& c : cases)
        EXPECT_EQ(spokenDuration(std::chrono::milliseconds(c.ms)), QString::fromLatin1(c.words)) << c.ms;
}

} // namespace
