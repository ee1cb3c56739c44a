// The program listens to every MIDI input port from its start, with the person's MIDI settings.
#include "app/application.h"
#include "app/main_window.h"
#include "platform/midi_pedals.h"
#include "platform/preference_store.h"
#include "platform/reachability.h"
#include "platform/scripted_midi_backend.h"
#include "platform/virtual_scheduler.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// Stores MIDI settings in a preferences file, starts a whole Application on that file with a
// scripted MIDI backend, and checks that the port is open, the settings are in force and one pedal
// message comes out as one pressed edge. The file must be written and the port added before the
// Application is built, since both are taken up at its start.
class OfflineForMidi final : public Reachability {
public:
    OfflineForMidi() { _report(false); }
    QCoro::Task<bool> isReachable() override { co_return false; }
};

TEST(MidiStart, EveryPortIsOpenedAtStartWithTheStoredSettings)
{
    QTemporaryDir dir;
    const QString preferencesFile = dir.filePath(QStringLiteral("preferences.ini"));
    {
        // The block ends the store's life before the Application opens the same file.
        PreferenceStore preferences(preferencesFile);
        preferences.setReal(PreferenceKeys::midiDebounceMs, 45);
        preferences.setReal(PreferenceKeys::midiThreshold, 100);
    }
    auto midi = std::make_unique<ScriptedMidiBackend>();
    // `ports` and `clock` are kept because ownership moves into the options; both stay usable
    // while `app` lives.
    ScriptedMidiBackend* ports = midi.get();
    ports->addPort(QStringLiteral("Foot controller"));
    auto scheduler = std::make_unique<VirtualScheduler>();
    VirtualScheduler* clock = scheduler.get();
    Settings settings;
    settings.documentsDir = dir.path();
    Application app(settings, Application::Options {
        .preferencesFile = preferencesFile,
        .reachability = std::make_unique<OfflineForMidi>(),
        .scheduler = std::move(scheduler),
        .browser = {},
        .audioDevice = {},
        .folderPicker = {},
        .fileManager = {},
        .midiBackend = std::move(midi),
    });
    MidiPedals& pedals = app.context().midiPedals;
    EXPECT_EQ(pedals.openPorts(), QStringList { QStringLiteral("Foot controller") });
    EXPECT_EQ(pedals.debounce(), std::chrono::milliseconds(45));
    EXPECT_EQ(pedals.threshold(), 100);

    std::vector<MidiPedalEdge> delivered;
    QObject::connect(&pedals, &MidiPedals::pedal, [&delivered](const MidiPedalEdge& edge) { delivered.push_back(edge); });
    // A control change on the first channel for controller 64, the sustain pedal; its value 127
    // lies above the stored threshold of 100, so it counts as pressed.
    ports->send(QStringLiteral("Foot controller"), { 0xB0, 64, 127 });
    clock->drain();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].pressed);
}

} // namespace
} // namespace quorvel
