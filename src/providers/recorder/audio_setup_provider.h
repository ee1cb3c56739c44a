#pragma once
// The state holder of the sound devices and the latency calibration: which output and input
// the engine uses and at which buffer size (kept in the preference store), the devices there
// are, the latency that results, what the window should say about a device that went away, and
// the two calibrations, loopback and tap-along, whose results it keeps per output, input,
// buffer size and rate. The recorder asks it for the delay to take out of a take.
//
// For the "Audio" preferences page and the practice screen's tap key: every value is a const
// view, every change a named command, and changed() follows each.
#include "providers/recorder/latency_table.h"
#include "providers/recorder/tap_along.h"

#include "audio/audio_engine.h"
#include "audio/loopback_calibration.h"
#include "audio/portaudio_device.h"
#include "platform/epoch.h"
#include "platform/scheduler.h"

#include <QCoroTask>
#include <QObject>

#include <array>

namespace quorvel {

class PreferenceStore;

class AudioSetupProvider : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> kBufferSizes { 128, 256, 512, 1024 };
    static constexpr int kDefaultBufferFrames = 256;

    // Reads the chosen devices from the store and hands them to the engine (applied when it
    // starts, or at once when it runs).
    AudioSetupProvider(audio::AudioEngine& engine, PreferenceStore& preferences, Scheduler& scheduler,
                       QObject* parent = nullptr);
    ~AudioSetupProvider() override;

    // ---- Devices ---------------------------------------------------------------------------
    const QList<audio::AudioDeviceInfo>& devices() const { return _devices; }
    // Reads the machine's devices again (off this thread).
    QCoro::Task<void> refreshDevices();
    const audio::DeviceChoice& choice() const { return _choice; }
    // Empty names the system's default. Each is stored and applied at once.
    void setOutputDevice(const QString& name);
    void setInputDevice(const QString& name);
    // One of kBufferSizes; anything else is ignored.
    void setBufferFrames(int frames);
    // The output and input in use (after any fallback) and their reported latencies in
    // milliseconds; zero before the engine started.
    QString outputInUse() const;
    QString inputInUse() const;
    double reportedOutputLatencyMs() const;
    double reportedInputLatencyMs() const;
    // What the window should say about the devices: a device that went away and what plays
    // instead, no output, no input. Empty while all is as chosen.
    QString notice() const { return _engine.deviceNotice(); }

    // ---- Latency ---------------------------------------------------------------------------
    // The devices in use, as a measurement names them.
    LatencyPath currentPath() const;
    // What the recorder takes out of a take on the devices in use.
    LatencyEstimate recordingLatency() const;
    std::optional<LatencyCalibration> loopbackCalibration() const;
    std::optional<LatencyCalibration> tapAlongCalibration() const;
    // The tap-along offset in milliseconds, for the metronome's offset setting.
    std::optional<double> tapAlongOffsetMs() const;

    // Loopback: plays the test signal three times and records it back. The result is stored
    // when the repeats agree; lastLoopback() says what was found or why nothing was.
    QCoro::Task<Result<audio::LoopbackResult>> calibrateLoopback();
    bool isCalibrating() const { return _calibrating; }
    const std::optional<audio::LoopbackResult>& lastLoopback() const { return _lastLoopback; }
    // The last calibration's outcome in words ("Round trip 12.3 ms." or why it failed).
    QString calibrationText() const { return _calibrationText; }

    // Tap-along: kClicks clicks at kIntervalMs; the performer taps with each (tap()), and after
    // the last the offset is computed and, with enough even taps, stored.
    QCoro::Task<Result<void>> startTapAlong();
    // A tap of the key or pedal, at the engine's clock now.
    void tap();
    void cancelTapAlong();
    bool isTapping() const { return _tapping; }
    int tapsSoFar() const { return int(_taps.size()); }
    const std::optional<tap_along::Outcome>& lastTapAlong() const { return _lastTapAlong; }

signals:
    void changed();

private:
    void _applyChoice();
    void _finishTapAlong();
    QCoro::Task<Result<void>> _ensureStarted();

    audio::AudioEngine& _engine;
    PreferenceStore& _preferences;
    Scheduler& _scheduler;
    LatencyTable _table;
    audio::DeviceChoice _choice;
    QList<audio::AudioDeviceInfo> _devices;
    bool _calibrating = false;
    std::optional<audio::LoopbackResult> _lastLoopback;
    QString _calibrationText;

    bool _tapping = false;
    quint64 _clickSource = 0;
    QList<qint64> _clicks;
    QList<qint64> _taps;
    Scheduler::Id _tapTimer = Scheduler::NoId;
    std::optional<tap_along::Outcome> _lastTapAlong;
    Epoch _lifetime;
};

} // namespace quorvel
