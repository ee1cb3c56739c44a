/*
 * Keeps the choice of sound devices and buffer size in step between the preferences and the
 * engine, and runs the two latency measurements. A setter changes _choice, stores its part and
 * hands the whole choice to the engine. Loopback and tap-along both refuse to begin while
 * _calibrating or _tapping is set, start the engine when needed and put their results into the
 * latency table, which recordingLatency() asks for the path in use. A tap-along goes from
 * startTapAlong() through tap() to the timer that calls _finishTapAlong(), unless cancelTapAlong()
 * ends it first.
 */
#include "providers/recorder/audio_setup_provider.h"

#include "platform/background_work.h"
#include "platform/preference_store.h"

#include <QCoroFuture>

#include <cmath>

namespace quorvel {

namespace {
// The rate the program starts its engine at (it follows the recordings' rate later).
constexpr int kEngineRate = 48000;
} // namespace

AudioSetupProvider::AudioSetupProvider(audio::AudioEngine& engine, PreferenceStore& preferences, Scheduler& scheduler,
                                       QObject* parent)
    : QObject(parent)
    , _engine(engine)
    , _preferences(preferences)
    , _scheduler(scheduler)
    , _table(preferences)
{
    _choice.output = preferences.getText(PreferenceKeys::audioOutputDevice).value_or(QString());
    _choice.input = preferences.getText(PreferenceKeys::audioInputDevice).value_or(QString());
    // The size is stored as a real number, so it is rounded back. A size not on offer falls back
    // to the default: a stored 300 becomes 256.
    const int frames = int(std::lround(preferences.getReal(PreferenceKeys::audioBufferFrames).value_or(kDefaultBufferFrames)));
    _choice.bufferFrames = std::find(kBufferSizes.begin(), kBufferSizes.end(), frames) != kBufferSizes.end() ? frames : kDefaultBufferFrames;
    // Handed over before the connection below is made, so a notice raised by this call emits no
    // changed() during construction.
    _engine.setDeviceChoice(_choice);
    connect(&_engine, &audio::AudioEngine::deviceNoticeChanged, this, &AudioSetupProvider::changed);
}

AudioSetupProvider::~AudioSetupProvider()
{
    // The timer's function holds `this` and must not fire once the holder is gone.
    _scheduler.cancelTimer(_tapTimer);
}

QCoro::Task<void> AudioSetupProvider::refreshDevices()
{
    // Listing runs on the background pool, so the window's thread does not wait for it.
    QFuture<Result<QList<audio::AudioDeviceInfo>>> future = runInBackground([] { return audio::PortAudioDevice::listDevices(); });
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<QList<audio::AudioDeviceInfo>> listed = co_await future;
    if (!alive.isCurrent())
        co_return;
    // A failed listing leaves an empty list, not the devices of an earlier one.
    _devices = listed ? *listed : QList<audio::AudioDeviceInfo>();
    emit changed();
}

void AudioSetupProvider::setOutputDevice(const QString& name)
{
    _choice.output = name;
    _preferences.setText(PreferenceKeys::audioOutputDevice, name);
    _applyChoice();
}

void AudioSetupProvider::setInputDevice(const QString& name)
{
    _choice.input = name;
    _preferences.setText(PreferenceKeys::audioInputDevice, name);
    _applyChoice();
}

void AudioSetupProvider::setBufferFrames(int frames)
{
    // A refused size is neither stored nor applied, and no changed() follows.
    if (std::find(kBufferSizes.begin(), kBufferSizes.end(), frames) == kBufferSizes.end())
        return;
    _choice.bufferFrames = frames;
    _preferences.setReal(PreferenceKeys::audioBufferFrames, frames);
    _applyChoice();
}

void AudioSetupProvider::_applyChoice()
{
    _engine.setDeviceChoice(_choice);
    emit changed();
}

QString AudioSetupProvider::outputInUse() const
{
    return _engine.isInitialized() && _engine.device() ? _engine.device()->name() : QString();
}

QString AudioSetupProvider::inputInUse() const
{
    return _engine.inputName();
}

double AudioSetupProvider::reportedOutputLatencyMs() const
{
    // Frames over rate, in milliseconds: 480 frames at 48000 are 10 ms. The rate is asked for only
    // once the engine runs.
    return _engine.isInitialized() ? double(_engine.outputLatencyFrames()) * 1000.0 / _engine.sampleRate() : 0.0;
}

double AudioSetupProvider::reportedInputLatencyMs() const
{
    return _engine.isInitialized() ? double(_engine.inputLatencyFrames()) * 1000.0 / _engine.sampleRate() : 0.0;
}

LatencyPath AudioSetupProvider::currentPath() const
{
    // Built from what the engine really uses, not from _choice, since a fallback device has
    // another latency than the chosen one.
    return LatencyPath { outputInUse(), inputInUse(), _engine.settings().bufferFrames, _engine.sampleRate() };
}

LatencyEstimate AudioSetupProvider::recordingLatency() const
{
    return _table.estimate(currentPath(), _engine.outputLatencyFrames(), _engine.inputLatencyFrames());
}

std::optional<LatencyCalibration> AudioSetupProvider::loopbackCalibration() const
{
    return _table.find(LatencyMethod::Loopback, currentPath());
}

std::optional<LatencyCalibration> AudioSetupProvider::tapAlongCalibration() const
{
    return _table.find(LatencyMethod::TapAlong, currentPath());
}

std::optional<double> AudioSetupProvider::tapAlongOffsetMs() const
{
    const auto tapped = tapAlongCalibration();
    if (!tapped)
        return std::nullopt;
    // Converted at the rate of the measurement itself, which goes with its frames.
    return double(tapped->frames) * 1000.0 / tapped->sampleRate;
}

QCoro::Task<Result<void>> AudioSetupProvider::_ensureStarted()
{
    // An engine that already runs is left as it is; the start rate and the chosen buffer size
    // matter only for the first start.
    if (!_engine.isInitialized())
        co_return _engine.init({ kEngineRate, _choice.bufferFrames });
    co_return Result<void>();
}

QCoro::Task<Result<audio::LoopbackResult>> AudioSetupProvider::calibrateLoopback()
{
    if (_calibrating || _tapping)
        co_return fail(QStringLiteral("a calibration is already running"));
    if (const Result<void> started = co_await _ensureStarted(); !started)
        co_return fail(started.error());
    // Raised only after the engine has started, so a failed start leaves no flag to take back.
    _calibrating = true;
    _calibrationText = QStringLiteral("Listening for the test signal...");
    emit changed();
    const Epoch::Ticket alive = _lifetime.ticket();
    Result<audio::LoopbackResult> result = co_await audio::runLoopbackCalibration(_engine);
    // With the holder gone the caller still gets the result, but no member is touched.
    if (!alive.isCurrent())
        co_return result;
    _calibrating = false;
    if (!result) {
        _calibrationText = QStringLiteral("Calibration failed: ") + result.error();
    } else {
        // Kept even when no delay was found, so that the measurement can still be shown.
        _lastLoopback = *result;
        const audio::latency::Measurement& measured = result->measurement;
        // A run that went through may still have found no delay; then nothing is stored and the
        // reason becomes the text.
        if (measured.delayFrames) {
            // Stored under the devices, buffer size and rate the run itself reports, as those in
            // use may have changed since.
            _table.store(LatencyCalibration { LatencyMethod::Loopback, result->output, result->input, result->bufferFrames,
                                              result->sampleRate, *measured.delayFrames, QDateTime::currentDateTime() });
            // For example, 590 frames at 48000 read as 12.3 ms.
            _calibrationText = QStringLiteral("Round trip %1 ms (%2 frames).")
                                   .arg(double(*measured.delayFrames) * 1000.0 / result->sampleRate, 0, 'f', 1)
                                   .arg(*measured.delayFrames);
        } else {
            _calibrationText = QStringLiteral("Calibration failed: ") + measured.reason;
        }
    }
    emit changed();
    co_return result;
}

QCoro::Task<Result<void>> AudioSetupProvider::startTapAlong()
{
    if (_calibrating || _tapping)
        co_return fail(QStringLiteral("a calibration is already running"));
    if (const Result<void> started = co_await _ensureStarted(); !started)
        co_return started;
    const Epoch::Ticket alive = _lifetime.ticket();
    // The click is loaded once and used again, but anew when the engine no longer knows a length
    // for its handle.
    if (_clickSource == 0 || !_engine.length(audio::SourceHandle { _clickSource })) {
        auto load = _engine.loadAsset(QStringLiteral("assets/audio/metronome_click.wav"));
        const Result<audio::SourceHandle> click = co_await load;
        if (!alive.isCurrent())
            co_return fail(QStringLiteral("the holder closed"));
        if (!click)
            co_return fail(click.error());
        _clickSource = click->id;
    }
    const int rate = _engine.sampleRate();
    // The interval in frames: 500 ms at 48000 would be 24000. The first click lies one interval
    // ahead, which leaves time to schedule it.
    const qint64 interval = qint64(tap_along::kIntervalMs) * rate / 1000;
    const qint64 first = _engine.frameClock() + interval;
    _clicks.clear();
    _taps.clear();
    for (int i = 0; i < tap_along::kClicks; ++i) {
        // Each time is counted from the first click on the engine's clock, the same clock tap()
        // reads, so clicks and taps compare directly.
        _clicks.append(first + i * interval);
        _engine.playAt(audio::SourceHandle { _clickSource }, _clicks.back());
    }
    _tapping = true;
    _lastTapAlong.reset();
    _calibrationText = QStringLiteral("Tap with each click after the first %1.").arg(tap_along::kCountIn);
    _scheduler.cancelTimer(_tapTimer);
    // The last click falls kClicks intervals from now, and one more leaves room for its tap: ten
    // clicks at 500 ms would end at 5000 ms and the timer at 5500.
    _tapTimer = _scheduler.startTimer(std::chrono::milliseconds(qint64(tap_along::kClicks + 1) * tap_along::kIntervalMs),
                                      [this] {
                                          _tapTimer = Scheduler::NoId;
                                          _finishTapAlong();
                                      });
    emit changed();
    co_return Result<void>();
}

void AudioSetupProvider::tap()
{
    if (!_tapping)
        return;
    // The clock is read at once, as any delay before this line would count as the performer's.
    _taps.append(_engine.frameClock());
    emit changed();
}

void AudioSetupProvider::cancelTapAlong()
{
    if (!_tapping)
        return;
    // Without this the timer would still evaluate the broken-off run and could store its offset.
    _scheduler.cancelTimer(_tapTimer);
    _tapTimer = Scheduler::NoId;
    _tapping = false;
    _calibrationText.clear();
    emit changed();
}

void AudioSetupProvider::_finishTapAlong()
{
    _tapping = false;
    const int rate = _engine.sampleRate();
    // Kept whether or not an offset came out, since its reason is shown in both cases.
    _lastTapAlong = tap_along::compute(_clicks, _taps, rate);
    if (_lastTapAlong->offsetFrames) {
        const LatencyPath path = currentPath();
        // The input is left empty, as tapping records nothing through one.
        _table.store(LatencyCalibration { LatencyMethod::TapAlong, path.output, QString(), path.bufferFrames, rate,
                                          *_lastTapAlong->offsetFrames, QDateTime::currentDateTime() });
        _calibrationText = QStringLiteral("Taps follow the clicks by %1 ms (%2).")
                               .arg(double(*_lastTapAlong->offsetFrames) * 1000.0 / rate, 0, 'f', 1)
                               .arg(_lastTapAlong->reason);
    } else {
        _calibrationText = QStringLiteral("Tap-along failed: ") + _lastTapAlong->reason;
    }
    emit changed();
}

} // namespace quorvel
