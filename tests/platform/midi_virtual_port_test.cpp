// The real MIDI path: a virtual output port of the ALSA sequencer stands for a foot controller
// plugged in while the program runs, and its messages reach the UI thread through RtMidi's
// input thread. Where the sequencer is absent (no /dev/snd/seq: containers, CI without sound)
// the test is skipped; the scripted MIDI system covers the same path behind the same seam.
#include "platform/midi_pedals.h"
#include "platform/rtmidi_backend.h"
#include "platform/virtual_scheduler.h"

#include <QTest>

#include <RtMidi.h>

#include <gtest/gtest.h>

using namespace quorvel;

TEST(MidiVirtualPort, AControllerPluggedInLaterActsOnceOnTheUiThread)
{
    if (!RtMidiBackend::sequencerPresent())
        GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq is absent)";
    VirtualScheduler scheduler;
    MidiPedals pedals(std::make_unique<RtMidiBackend>(), scheduler, MidiPedals::Options {});
    std::vector<MidiPedalEdge> delivered;
    QObject::connect(&pedals, &MidiPedals::pedal, [&delivered](const MidiPedalEdge& edge) { delivered.push_back(edge); });

    RtMidiOut controller(RtMidi::LINUX_ALSA, "Quorvel test controller");
    controller.openVirtualPort("pedal");
    scheduler.advance(MidiPedals::rescanInterval.count());
    const auto opened = [&pedals] {
        for (const QString& name : pedals.openPorts()) {
            if (name.contains(QStringLiteral("Quorvel test controller")))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(opened()) << "ports: " << pedals.openPorts().join(QStringLiteral(", ")).toStdString();

    const auto send = [&controller](int value) {
        std::vector<unsigned char> message { 0xB3, 64, static_cast<unsigned char>(value) };
        controller.sendMessage(&message);
    };
    for (int v = 0; v <= 127; ++v)
        send(v);
    for (int v = 127; v >= 0; --v)
        send(v);
    // The messages cross RtMidi's thread; the wait is for their arrival, with a generous limit.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        scheduler.advance(40);
        return delivered.size() >= 2;
    }, 5000));
    const MidiControl control { MidiControl::Kind::controlChange, 4, 64 };
    EXPECT_EQ(delivered, (std::vector<MidiPedalEdge> { { control, true }, { control, false } }));
}
