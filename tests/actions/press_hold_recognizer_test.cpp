// A press and a hold of one key or pedal told apart in virtual time.
#include "actions/press_hold_recognizer.h"
#include "platform/virtual_scheduler.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorvel;
using Gesture = InputBinding::Gesture;

namespace {

// One MIDI control and one key, so that the second test can have two triggers of different kinds
// down at the same time.
const InputTrigger pedal = MidiControl { MidiControl::Kind::controlChange, 1, 64 };
const InputTrigger pageDown = QKeyCombination(Qt::Key_PageDown);

} // namespace

// Each case plays its downs and ups on virtual time and compares when a gesture was acted on and
// which one it was. No hold time is set here, so the cases rest on the recognizer's own 500 ms: a
// release at 499 is a press, while a key still down at 500 is a hold.
TEST(PressHoldRecognizer, PressesActAtOnceUnlessAHoldIsBoundToo)
{
    struct Step {
        qint64 atMs;
        bool down;
    };
    struct Case {
        const char* name;
        bool holdBound;
        std::vector<Step> steps;
        std::vector<std::pair<qint64, Gesture>> acted;
    };
    const Case cases[] = {
        { "only a press bound: at the press", false, { { 0, true }, { 900, false } }, { { 0, Gesture::press } } },
        { "a tap where a hold is bound: at the release", true, { { 0, true }, { 120, false } }, { { 120, Gesture::press } } },
        { "held past the hold time: the hold, and the release does nothing", true, { { 0, true }, { 800, false } },
          { { 500, Gesture::hold } } },
        { "released just before the hold time", true, { { 0, true }, { 499, false } }, { { 499, Gesture::press } } },
        { "a second down while down is no new press", false, { { 0, true }, { 30, true }, { 60, false } },
          { { 0, Gesture::press } } },
        { "two taps", true, { { 0, true }, { 100, false }, { 300, true }, { 400, false } },
          { { 100, Gesture::press }, { 400, Gesture::press } } },
    };
    for (const Case& c : cases) {
        VirtualScheduler scheduler;
        std::vector<std::pair<qint64, Gesture>> acted;
        PressHoldRecognizer recognizer(
            scheduler, [&c](const InputTrigger&) { return c.holdBound; },
            [&](const InputBinding& binding) {
                EXPECT_EQ(binding.trigger, pedal);
                acted.push_back({ scheduler.nowMs(), binding.gesture });
            });
        for (const Step& step : c.steps) {
            // Time moves first, so a hold that falls due on the way fires before the step: going
            // to 800 gives the hold at 500, and only then comes the release.
            scheduler.advanceTo(step.atMs);
            step.down ? recognizer.down(pedal) : recognizer.up(pedal);
        }
        // Running on after the last step would bring out a hold timer that a release had left
        // behind, as one more entry in the list.
        scheduler.advance(2000);
        EXPECT_EQ(acted, c.acted) << c.name;
    }
}

TEST(PressHoldRecognizer, TriggersAreToldApartAndTheHoldTimeIsASetting)
{
    VirtualScheduler scheduler;
    std::vector<InputBinding> acted;
    PressHoldRecognizer recognizer(
        scheduler, [](const InputTrigger& trigger) { return trigger == pedal; },
        [&acted](const InputBinding& binding) { acted.push_back(binding); });
    // The pedal goes down at 0 and time stops at 100 + 200 = 300, exactly the hold time, so the
    // hold has to fire before the release that follows.
    recognizer.setHoldTime(std::chrono::milliseconds(300));
    recognizer.down(pedal);
    recognizer.down(pageDown);
    scheduler.advance(100);
    recognizer.up(pageDown);
    scheduler.advance(200);
    recognizer.up(pedal);
    // Page Down has no hold bound and acts at its own down, before the pedal's hold, although the
    // pedal went down first.
    const std::vector<InputBinding> expected { { pageDown, Gesture::press }, { pedal, Gesture::hold } };
    EXPECT_EQ(acted, expected);
}
