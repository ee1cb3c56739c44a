// Pedals learnt in the preferences, in the whole program on the demo concerto in virtual time, with
// a MIDI system the test scripts: Learn takes the next key or pedal (held, a hold), asks before it
// takes one another action holds, refuses keys a pedal cannot send; Clear, Reset and the MIDI
// settings are stored; and a person binds a pedal that sends the Down arrow to start-or-continue
// and a MIDI pedal plugged in later to stop, then plays with them while a screen reader listens.
#include "support/accessibility_events.h"
#include "support/practice_fixture.h"

#include "components/announcer.h"
#include "components/outlined_button.h"
#include "components/preferences/pedals_page.h"
#include "components/preferences/preferences_dialog.h"
#include "components/question_dialog.h"
#include "platform/midi_pedals.h"
#include "platform/preference_store.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace quorvel::test {
namespace {

const QString footController = QStringLiteral("Foot controller");

class PedalsTest : public PracticeFixture {
protected:
    PedalsPage* openPedals()
    {
        PreferencesDialog* dialog = showPreferences(context(), &app->window());
        for (int i = 0; i < dialog->pages().size(); ++i) {
            if (auto* page = qobject_cast<PedalsPage*>(dialog->pages().at(i))) {
                dialog->showPage(i);
                finishAnimations();
                return page;
            }
        }
        ADD_FAILURE() << "no pedals page";
        return nullptr;
    }

    void plugIn(const QString& port)
    {
        midi->addPort(port);
        // The pedals look for new ports every two seconds.
        advance(MidiPedals::rescanInterval.count() + 10);
    }

    // A message from the port, taken in on the UI thread and past the debounce.
    void send(const QString& port, std::initializer_list<unsigned char> bytes, qint64 thenMs = 40)
    {
        ASSERT_TRUE(midi->send(port, bytes));
        advance(thenMs);
    }

    // A controller pedal pushed all the way down and let up again, one message per value.
    void sweep(const QString& port, unsigned char controller, unsigned char status = 0xB0)
    {
        for (int value = 0; value <= 127; ++value)
            midi->send(port, { status, controller, static_cast<unsigned char>(value) });
        advance(40);
        for (int value = 127; value >= 0; --value)
            midi->send(port, { status, controller, static_cast<unsigned char>(value) });
        advance(40);
    }

    static void answer(PedalsPage* page, const QString& label)
    {
        ASSERT_TRUE(page->question()) << "no question was asked";
        QPushButton* button = page->question()->answerButton(label);
        ASSERT_TRUE(button) << label.toStdString();
        button->click();
        QCoreApplication::processEvents();
    }
};

TEST_F(PedalsTest, LearnTakesTheNextKeyOrPedalAndAsksBeforeTakingOneInUse)
{
    struct Case {
        const char* what;
        const char* action;
        std::function<void(PedalsPage*)> press;
        const char* answer; // the question's answer, where one is asked
        const char* bound;  // what the action then has
        const char* other;  // the action that held it, and what it has then
        const char* otherBound;
    };
    const auto key = [](Qt::Key key) { return [key](PedalsPage* page) { QTest::keyClick(page, key); }; };
    const Case cases[] = {
        { "a free key", "Loop", key(Qt::Key_F9), nullptr, "L, F9", nullptr, nullptr },
        { "a key held half a second is a hold", "Stop",
          [this](PedalsPage* page) {
              QTest::keyPress(page, Qt::Key_F9);
              advance(300);
              QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString(), true);
              QApplication::sendEvent(page, &repeat);
              advance(300);
              QTest::keyRelease(page, Qt::Key_F9);
          },
          nullptr, "Space, Page Up, Hold F9", nullptr, nullptr },
        { "a key another action holds, kept there", "StartOrContinue", key(Qt::Key_Down), "Keep", "Enter, Page Down",
          "DecreaseSectionVolumeIntent", "Down" },
        { "a key another action holds, used instead", "StartOrContinue", key(Qt::Key_Down), "Use Instead",
          "Enter, Page Down, Down", "DecreaseSectionVolumeIntent", "Nothing bound" },
        { "a key of the action already", "Stop", key(Qt::Key_Space), nullptr, "Space, Page Up", nullptr, nullptr },
        { "Escape learns nothing", "Loop", key(Qt::Key_Escape), nullptr, "L", nullptr, nullptr },
        { "a key with Ctrl is refused and the next one taken", "Loop",
          [](PedalsPage* page) {
              QTest::keyClick(page, Qt::Key_J, Qt::ControlModifier);
              EXPECT_TRUE(page->statusText().contains(QStringLiteral("cannot be learnt")));
              EXPECT_EQ(page->learning(), QStringLiteral("Loop"));
              QTest::keyClick(page, Qt::Key_Shift);
              QTest::keyClick(page, Qt::Key_VolumeUp);
          },
          nullptr, "L, Volume Up", nullptr, nullptr },
        { "a MIDI note", "Skip",
          [this](PedalsPage*) {
              send(footController, { 0x90, 60, 100 });
              send(footController, { 0x80, 60, 0 });
          },
          nullptr, "S, note 60 on channel 1", nullptr, nullptr },
        { "a controller pedal swept down and up", "Stop", [this](PedalsPage*) { sweep(footController, 64, 0xB9); },
          nullptr, "Space, Page Up, CC 64 on channel 10", nullptr, nullptr },
        { "a controller pedal held", "PerfMode",
          [this](PedalsPage*) {
              send(footController, { 0xB0, 64, 127 }, 600);
              send(footController, { 0xB0, 64, 0 });
          },
          nullptr, "P, Hold CC 64 on channel 1", nullptr, nullptr },
        { "a program change", "Exit", [this](PedalsPage*) { send(footController, { 0xC0, 4 }, 600); },
          nullptr, "Esc, program 4 on channel 1", nullptr, nullptr },
    };
    plugIn(footController);
    PedalsPage* page = openPedals();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->midiInputsText(), QStringLiteral("MIDI inputs: Foot controller."));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context().practice.resetBindings();
        const QString action = QString::fromLatin1(c.action);
        page->learnButton(action)->click();
        EXPECT_EQ(page->learning(), action);
        EXPECT_EQ(page->learnButton(action)->text(), QStringLiteral("Cancel"));
        c.press(page);
        advance(10);
        if (c.answer) {
            answer(page, QString::fromLatin1(c.answer));
        } else {
            EXPECT_FALSE(page->question());
        }
        EXPECT_TRUE(page->learning().isEmpty());
        EXPECT_EQ(page->bindingsText(action), QString::fromUtf8(c.bound));
        if (c.other) {
            EXPECT_EQ(page->bindingsText(QString::fromLatin1(c.other)), QString::fromUtf8(c.otherBound));
        }
        EXPECT_EQ(page->learnButton(action)->text(), QStringLiteral("Learn"));
    }
}

TEST_F(PedalsTest, ClearResetAndTheMidiSettingsAreStoredAndComeBack)
{
    PedalsPage* page = openPedals();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->midiInputsText().startsWith(QStringLiteral("No MIDI input is connected")));
    page->learnButton("Loop")->click();
    QTest::keyClick(page, Qt::Key_MediaNext);
    page->clearButton("Stop")->click();
    EXPECT_EQ(page->bindingsText("Stop"), QStringLiteral("Nothing bound"));
    EXPECT_FALSE(page->clearButton("Stop")->isEnabled());
    page->thresholdBox()->setValue(100);
    page->debounceBox()->setValue(45);
    EXPECT_EQ(context().midiPedals.threshold(), 100);
    EXPECT_EQ(context().midiPedals.debounce(), std::chrono::milliseconds(45));

    // The next start has them all.
    app.reset();
    start();
    page = openPedals();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bindingsText("Loop"), QStringLiteral("L, Media Next"));
    EXPECT_EQ(page->bindingsText("Stop"), QStringLiteral("Nothing bound"));
    EXPECT_EQ(page->thresholdBox()->value(), 100);
    EXPECT_EQ(context().midiPedals.debounce(), std::chrono::milliseconds(45));

    // Reset asks first; cancelled, nothing changes.
    page->resetButton()->click();
    answer(page, QStringLiteral("Cancel"));
    EXPECT_EQ(page->bindingsText("Stop"), QStringLiteral("Nothing bound"));
    page->resetButton()->click();
    answer(page, QStringLiteral("Reset"));
    EXPECT_EQ(page->bindingsText("Stop"), QStringLiteral("Space, Page Up"));
    EXPECT_EQ(page->bindingsText("Loop"), QStringLiteral("L"));
    EXPECT_FALSE(context().preferences.contains(PreferenceKeys::inputBindings));
}

// The person's way: in the preferences, a page-turner that sends the Down arrow is learnt for
// start-or-continue (taking Down from the section volume), and a MIDI pedal plugged in while the
// program runs is learnt for stop. On the practice screen Down starts the section ("Playing A at
// 96"), the section continues ("B"), and one sweep of the MIDI pedal stops, once ("Stopped").
TEST_F(PedalsTest, APedalSendingDownAndAMidiPedalPluggedInLaterDriveThePlayer)
{
    startSession();
    PedalsPage* page = openPedals();
    ASSERT_TRUE(page);
    page->learnButton("StartOrContinue")->click();
    QTest::keyClick(page, Qt::Key_Down);
    answer(page, QStringLiteral("Use Instead"));
    plugIn(QStringLiteral("FS-5U"));
    EXPECT_EQ(page->midiInputsText(), QStringLiteral("MIDI inputs: FS-5U."));
    page->learnButton("Stop")->click();
    sweep(QStringLiteral("FS-5U"), 64);
    EXPECT_EQ(page->bindingsText("Stop"), QStringLiteral("Space, Page Up, CC 64 on channel 1"));
    page->window()->close();
    finishAnimations();

    AccessibilityEvents bus([this] { return scheduler->nowMs(); });
    QSignalSpy pedals(&practice(), &PracticePresenter::pedalHandled);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &app->window(), Qt::Key_Down);
    advance(100);
    EXPECT_TRUE(playlist().transport().isPlaying());
    EXPECT_DOUBLE_EQ(playlist().playlist().currentSection()->sectionVolume, 1.0);
    advance(18000);
    EXPECT_EQ(playlist().playlist().currentSection()->name, QStringLiteral("B"));
    sweep(QStringLiteral("FS-5U"), 64);
    advance(100);
    EXPECT_FALSE(playlist().transport().isPlaying());
    ASSERT_EQ(pedals.count(), 1) << "one sweep, one press";
    EXPECT_EQ(pedals.at(0).at(1).toString(), QStringLiteral("Stop"));
    advance(1500);

    QStringList said;
    for (const AccessibilityEvents::Event& event : bus.of(app->window().findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly), QAccessible::ObjectShow))
        said << event.name;
    EXPECT_EQ(said, (QStringList { "Playing A at 96", "B", "Stopped" }));
}

} // namespace
} // namespace quorvel::test
