// MIDI foot controllers: messages read into presses and releases, a controller's threshold,
// debouncing in virtual time, and ports that come and go, through the scripted MIDI system.
#include "platform/midi_debouncer.h"
#include "platform/midi_edge_detector.h"
#include "platform/midi_message.h"
#include "platform/midi_pedals.h"
#include "platform/scripted_midi_backend.h"
#include "platform/virtual_scheduler.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quorvel;
using std::chrono::milliseconds;
using Kind = MidiControl::Kind;

namespace {

// Tests the way from raw MIDI bytes to pedal edges, first stage by stage and then whole. Bytes go
// to readMidiMessage(), messages to MidiEdgeDetector, edges to MidiDebouncer, each fed by hand;
// the fixture's tests then send bytes through a scripted backend into MidiPedals and collect what
// its signal delivers. Time is virtual and moves only when a test advances the scheduler, so edges
// sent without an advance between them share one instant.
MidiControl cc(int number, int channel = 1)
{
    return { Kind::controlChange, channel, number };
}

// Channels count from 1 here while the status byte counts from 0: 0x90 is channel 1 and 0x9F
// channel 16.
MidiControl note(int number, int channel = 1)
{
    return { Kind::note, channel, number };
}

// The edges the detector makes of a run of control-change values.
std::vector<MidiPedalEdge> sweep(MidiEdgeDetector& detector, const MidiControl& control, const std::vector<int>& values)
{
    std::vector<MidiPedalEdge> edges;
    for (int value : values) {
        // One message may give no edge, one or two; only the first `count` entries of `edge` are
        // meaningful.
        const MidiEdgeDetector::Edges made = detector.read({ control, value });
        for (int i = 0; i < made.count; ++i)
            edges.push_back(made.edge[i]);
    }
    return edges;
}

std::vector<int> ramp(int from, int to)
{
    std::vector<int> values;
    // Both ends are included and the direction follows from the arguments: ramp(0, 127) gives 128
    // values, ramp(126, 0) gives 127 going down, and equal ends give one.
    for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1)
        values.push_back(v);
    return values;
}

} // namespace

TEST(MidiMessage, ReadsThePedalMessagesAndNothingElse)
{
    struct Case {
        std::vector<unsigned char> bytes;
        std::optional<MidiMessage> expected;
    };
    // The high half of the first byte selects the kind and the low half the channel, so 0xB9 is a
    // control change on channel 10. Releases are expected with value 0 even when the note-off
    // carried 64, and a program change, which has no value of its own, also gets 0.
    const Case cases[] = {
        { { 0x90, 60, 100 }, MidiMessage { note(60), 100 } },
        { { 0x9F, 36, 1 }, MidiMessage { note(36, 16), 1 } },
        { { 0x90, 60, 0 }, MidiMessage { note(60), 0 } },          // a note-on of velocity 0 is a release
        { { 0x83, 60, 64 }, MidiMessage { note(60, 4), 0 } },      // a note-off, whatever its velocity
        { { 0xB0, 64, 127 }, MidiMessage { cc(64), 127 } },
        { { 0xB9, 11, 5 }, MidiMessage { cc(11, 10), 5 } },
        { { 0xC0, 5 }, MidiMessage { { Kind::programChange, 1, 5 }, 0 } },
        { { 0xF8 }, std::nullopt },                                 // clock
        { { 0xE0, 0, 64 }, std::nullopt },                          // pitch bend
        { { 0xD0, 40 }, std::nullopt },                             // channel pressure
        { { 0xB0, 64 }, std::nullopt },                             // cut short
        { { 0xC0, 5, 1 }, std::nullopt },                           // too long
        { { 0x90, 200, 100 }, std::nullopt },                       // a data byte with the status bit
        { {}, std::nullopt },
    };
    // The length has to decide before any byte is looked at: the last case is empty, and data() of
    // an empty vector may be null. The failure text avoids bytes[0] there for the same reason.
    for (const Case& c : cases)
        EXPECT_EQ(readMidiMessage(c.bytes.data(), c.bytes.size()), c.expected) << "first byte " << int(c.bytes.empty() ? -1 : c.bytes[0]);
}

TEST(MidiEdgeDetector, AControllerSweepUpAndDownIsOnePressAndOneRelease)
{
    struct Case {
        int threshold;
        std::vector<int> values;
        std::vector<bool> edges; // pressed, in order
    };
    // Joins 0 to 127 with 126 to 0, so the top value occurs once. With a threshold of 127 that
    // single value has to make the press.
    std::vector<int> upAndDown = ramp(0, 127);
    const std::vector<int> down = ramp(126, 0);
    upAndDown.insert(upAndDown.end(), down.begin(), down.end());
    // The gap between pressing and releasing shows in two of the runs at threshold 64: after the
    // press at 64, a dip to 49 keeps the pedal held and the next 64 adds nothing, while a dip to
    // 47 releases it and the next 64 presses again.
    const Case cases[] = {
        { 64, upAndDown, { true, false } },
        { 1, upAndDown, { true, false } },
        { 127, upAndDown, { true, false } },
        // A pedal resting about its threshold does not flutter: released only below 48.
        { 64, { 0, 64, 60, 66, 50, 70, 49, 64 }, { true } },
        { 64, { 0, 64, 47, 64 }, { true, false, true } },
        // A switch pedal sends only its two ends.
        { 64, { 127, 0, 127, 0 }, { true, false, true, false } },
        // Values below the threshold never press.
        { 100, ramp(0, 99), {} },
    };
    for (const Case& c : cases) {
        // A detector remembers which controls are held, so each case needs a fresh one.
        MidiEdgeDetector detector(c.threshold);
        std::vector<bool> pressed;
        for (const MidiPedalEdge& edge : sweep(detector, cc(64), c.values)) {
            EXPECT_EQ(edge.control, cc(64));
            pressed.push_back(edge.pressed);
        }
        EXPECT_EQ(pressed, c.edges) << "threshold " << c.threshold;
    }
}

TEST(MidiEdgeDetector, NotesPressOnceAndProgramChangesTap)
{
    // One detector serves the whole test, and the order of the checks matters: each relies on the
    // notes left held or released by those before it.
    MidiEdgeDetector detector;
    const auto edges = [&detector](const MidiMessage& message) {
        std::vector<MidiPedalEdge> made;
        const MidiEdgeDetector::Edges read = detector.read(message);
        for (int i = 0; i < read.count; ++i)
            made.push_back(read.edge[i]);
        return made;
    };
    EXPECT_EQ(edges({ note(60), 90 }), (std::vector<MidiPedalEdge> { { note(60), true } }));
    EXPECT_TRUE(edges({ note(60), 90 }).empty()) << "a second note-on while held";
    EXPECT_EQ(edges({ note(61), 90 }), (std::vector<MidiPedalEdge> { { note(61), true } })) << "another note is another pedal";
    EXPECT_EQ(edges({ note(60), 0 }), (std::vector<MidiPedalEdge> { { note(60), false } }));
    EXPECT_TRUE(edges({ note(60), 0 }).empty()) << "a release of what is up";
    // A program change has no message for letting go, so a single read yields both the press and
    // the release.
    const MidiControl program { Kind::programChange, 2, 7 };
    EXPECT_EQ(edges({ program, 0 }), (std::vector<MidiPedalEdge> { { program, true }, { program, false } }));
}

TEST(MidiDebouncer, PassesTheFirstEdgeAtOnceAndTheStateThePedalSettlesIn)
{
    struct Step {
        qint64 atMs;
        bool pressed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::pair<qint64, bool>> passed; // (time, pressed)
    };
    // The expected times rest on the default window of 30 ms. In the second case the press passes
    // at 0, the edges at 10, 15 and 20 are held back, and the last of them, a release, differs
    // from what was passed, so it comes out at 30. In the first case the last state is pressed
    // again, as already passed, so nothing follows.
    const Case cases[] = {
        { "a press that bounces acts once", { { 0, true }, { 5, false }, { 9, true }, { 14, false }, { 20, true } }, { { 0, true } } },
        { "a release lost among the bounces comes at the end of the window",
          { { 0, true }, { 10, false }, { 15, true }, { 20, false } }, { { 0, true }, { 30, false } } },
        { "presses further apart than the window all act",
          { { 0, true }, { 100, false }, { 200, true }, { 300, false } },
          { { 0, true }, { 100, false }, { 200, true }, { 300, false } } },
        { "a program change twice within the window is one", { { 0, true }, { 0, false }, { 10, true }, { 10, false } },
          { { 0, true }, { 30, false } } },
    };
    for (const Case& c : cases) {
        VirtualScheduler scheduler;
        std::vector<std::pair<qint64, bool>> passed;
        MidiDebouncer debouncer(scheduler, [&](const MidiPedalEdge& edge) { passed.push_back({ scheduler.nowMs(), edge.pressed }); });
        for (const Step& step : c.steps) {
            // Moves the clock before the edge is taken, so a window that ends by then is settled
            // first and the edge is judged at its own time.
            scheduler.advanceTo(step.atMs);
            debouncer.take({ cc(64), step.pressed });
        }
        // Runs well past the last window, so an edge still held back comes out and a surplus one
        // would be noticed.
        scheduler.advance(1000);
        EXPECT_EQ(passed, c.passed) << c.name;
    }
}

TEST(MidiDebouncer, ControlsAreDebouncedApartAndAWindowOfZeroPassesEverything)
{
    VirtualScheduler scheduler;
    std::vector<MidiPedalEdge> passed;
    MidiDebouncer debouncer(scheduler, [&](const MidiPedalEdge& edge) { passed.push_back(edge); });
    // Both presses fall in the same instant; the second passes only because each control has its
    // own window.
    debouncer.take({ cc(64), true });
    debouncer.take({ note(60), true });
    EXPECT_EQ(passed.size(), 2u);

    // With no window, three alternating edges of one control pass in the same instant, without the
    // scheduler being advanced.
    debouncer.setWindow(milliseconds(0));
    passed.clear();
    debouncer.take({ note(61), true });
    debouncer.take({ note(61), false });
    debouncer.take({ note(61), true });
    EXPECT_EQ(passed.size(), 3u);
}

class MidiPedalsTest : public ::testing::Test {
protected:
    void start(QStringList ports = { QStringLiteral("Pedal") }, bool available = true)
    {
        auto scripted = std::make_unique<ScriptedMidiBackend>();
        // The pointer is taken before ownership moves into MidiPedals, and is good only as long as
        // `pedals` lives.
        backend = scripted.get();
        // Availability and ports are set before MidiPedals is built, since tests look at
        // openPorts() right after start(), without advancing to a rescan.
        backend->setAvailable(available);
        for (const QString& port : ports)
            backend->addPort(port);
        pedals = std::make_unique<MidiPedals>(std::move(scripted), scheduler, MidiPedals::Options {});
        // Connected without a context object, so the lambda runs in whichever thread emits the
        // signal; that is what makes the thread check below meaningful.
        QObject::connect(pedals.get(), &MidiPedals::pedal, [this](const MidiPedalEdge& edge) {
            delivered.push_back(edge);
            // Once false it stays false, so a single delivery from another thread is enough to
            // fail the test.
            onUiThread = onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }

    // Lets the posted presses reach the UI thread.
    void deliver() { scheduler.drain(); }

    // Declared before `pedals`, so it is destroyed after it; MidiPedals is built on a reference to
    // this scheduler.
    VirtualScheduler scheduler;
    ScriptedMidiBackend* backend = nullptr;
    std::unique_ptr<MidiPedals> pedals;
    std::vector<MidiPedalEdge> delivered;
    bool onUiThread = true;
};

TEST_F(MidiPedalsTest, AControllerPedalSweptUpAndDownActsOnceOnTheUiThread)
{
    start();
    ASSERT_EQ(pedals->openPorts(), QStringList { QStringLiteral("Pedal") });
    // The device's messages come from a thread of their own, as RtMidi's do.
    std::thread device([this] {
        for (int v = 0; v <= 127; ++v)
            backend->send(QStringLiteral("Pedal"), { 0xB0, 64, static_cast<unsigned char>(v) });
        for (int v = 127; v >= 0; --v)
            backend->send(QStringLiteral("Pedal"), { 0xB0, 64, static_cast<unsigned char>(v) });
    });
    // Joined before delivering, so all 256 messages have been sent and `delivered` is read with no
    // other thread running.
    device.join();
    deliver();
    // Virtual time stood still while the device sent, so the release falls in the same instant as
    // the press and may be held by the debouncer; advancing lets it out.
    scheduler.advance(100);
    const std::vector<MidiPedalEdge> expected { { cc(64), true }, { cc(64), false } };
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(onUiThread);
    EXPECT_EQ(std::count_if(delivered.begin(), delivered.end(), [](const MidiPedalEdge& e) { return e.pressed; }), 1);
}

TEST_F(MidiPedalsTest, PicksUpAPortThatAppearsLaterAndLetsGoOfOneThatWent)
{
    start({});
    // Attached after start(), so it counts only the changes that follow.
    QSignalSpy portsChanged(pedals.get(), &MidiPedals::portsChanged);
    EXPECT_TRUE(pedals->openPorts().isEmpty());

    backend->addPort(QStringLiteral("Foot controller"));
    // Stops one millisecond short of the rescan; the single step further on then has to be the one
    // that opens the port.
    scheduler.advance(MidiPedals::rescanInterval.count() - 1);
    EXPECT_FALSE(backend->isOpen(QStringLiteral("Foot controller"))) << "looked for before the interval";
    scheduler.advance(1);
    EXPECT_TRUE(backend->isOpen(QStringLiteral("Foot controller")));
    EXPECT_EQ(pedals->openPorts(), QStringList { QStringLiteral("Foot controller") });
    EXPECT_EQ(portsChanged.count(), 1);

    backend->send(QStringLiteral("Foot controller"), { 0x90, 36, 100 });
    deliver();
    EXPECT_EQ(delivered, (std::vector<MidiPedalEdge> { { note(36), true } }));

    backend->removePort(QStringLiteral("Foot controller"));
    scheduler.advance(MidiPedals::rescanInterval.count());
    EXPECT_TRUE(pedals->openPorts().isEmpty());
    // The count is cumulative: one change for the port opened, one for the port lost.
    EXPECT_EQ(portsChanged.count(), 2);
}

TEST_F(MidiPedalsTest, WaitsForAMidiSystemThatIsNotThereYet)
{
    // The port is listed from the beginning, but the system is unavailable, so nothing can be
    // opened until a rescan finds it there.
    start({ QStringLiteral("Pedal") }, false);
    EXPECT_FALSE(pedals->isAvailable());
    EXPECT_TRUE(pedals->openPorts().isEmpty());
    backend->setAvailable(true);
    scheduler.advance(MidiPedals::rescanInterval.count());
    EXPECT_TRUE(pedals->isAvailable());
    EXPECT_EQ(pedals->openPorts(), QStringList { QStringLiteral("Pedal") });
}

TEST_F(MidiPedalsTest, DebouncesWithTheSettingAndPressesFromTheThresholdSet)
{
    start();
    // Both settings are changed on a running MidiPedals with its port already open, and have to
    // apply to the messages that follow.
    pedals->setDebounce(milliseconds(50));
    pedals->setThreshold(100);
    // Delivers after each message but does not advance the clock, so consecutive sends stay inside
    // one debounce window.
    const auto send = [this](std::initializer_list<unsigned char> bytes) {
        backend->send(QStringLiteral("Pedal"), bytes);
        deliver();
    };
    send({ 0xB0, 4, 99 });
    EXPECT_TRUE(delivered.empty()) << "below the threshold set";
    // 100 meets the threshold and its press passes at once; the release at 0 and the press at 127
    // fall within the 50 ms that follow and are held back.
    send({ 0xB0, 4, 100 });
    send({ 0xB0, 4, 0 });
    send({ 0xB0, 4, 127 });
    EXPECT_EQ(delivered, (std::vector<MidiPedalEdge> { { cc(4), true } })) << "the bounces within 50 ms";
    scheduler.advance(50);
    EXPECT_EQ(delivered.size(), 1u) << "it settled where it was passed: pressed";
    // The window has ended by now, so this release passes at once, with no further advance.
    send({ 0xB0, 4, 0 });
    EXPECT_EQ(delivered.back(), (MidiPedalEdge { cc(4), false }));
}
