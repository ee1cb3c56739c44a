/*
 * Times the trip from output to input in frames of the engine's own clock. The chirps and one
 * capture are booked against the same first frame, then the coroutine sleeps until that capture
 * reports its end. Afterwards the single recording is cut into one window per repeat, placed by
 * the frame the repeat really began on, and detect() and combine() turn the windows into a
 * measurement.
 */
#include "audio/loopback_calibration.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quorvel::audio {

namespace {

// The quiet between repeats, so that the room's echo of one has died before the next.
constexpr double kRepeatGapSeconds = 0.25;

// Keeps the first channel of what comes in, in a buffer sized once.
class MonoRecording final : public CaptureSink {
public:
    // The sink moves into the capture request, so the samples sit in a shared buffer that the
    // coroutine can still read once the capture is over.
    MonoRecording(std::shared_ptr<std::vector<float>> frames, int channels)
        : _frames(std::move(frames))
        , _channels(std::max(channels, 1))
    {
    }
    Result<void> write(const float* frames, qint64 count) override
    {
        for (qint64 i = 0; i < count; ++i)
            _frames->push_back(frames[i * _channels]);
        return {};
    }
    Result<void> finish() override { return {}; }

private:
    std::shared_ptr<std::vector<float>> _frames;
    int _channels;
};

} // namespace

QCoro::Task<Result<LoopbackResult>> runLoopbackCalibration(AudioEngine& engine)
{
    if (!engine.isInitialized())
        co_return fail(QStringLiteral("the audio engine is not started"));
    if (engine.inputChannels() <= 0)
        co_return fail(QStringLiteral("there is no audio input to record the test signal with"));
    const int rate = engine.sampleRate();
    const std::vector<float> signal = latency::chirp(rate);
    std::vector<float> stereo(signal.size() * 2);
    for (size_t i = 0; i < signal.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = signal[i];
    Result<SourceHandle> source = engine.loadPcm(std::move(stereo), rate);
    if (!source)
        co_return fail(source.error());

    const qint64 window = latency::searchFrames(rate);
    const qint64 spacing = window + qint64(std::llround(kRepeatGapSeconds * rate));
    const qint64 total = spacing * latency::kRepeats;
    // The chirps start a little ahead, so that each lands on its frame; the main volume is
    // undone, so that the chirp leaves the engine at its own level.
    const FrameCount lead = std::max<FrameCount>(4 * engine.settings().bufferFrames, rate / 20) + engine.outputLatencyFrames();
    const FrameCount first = engine.frameClock() + lead;
    // A main volume of 2.0 gives 0.5 and one of 0.5 gives 2.0. The boost stops at 2.0, so at a
    // main volume of 0.25 the chirp leaves at half its level; at zero it stays silent, which also
    // avoids the division.
    const float volume = engine.globalVolume() > 0.0f ? std::min(2.0f, 1.0f / engine.globalVolume()) : 0.0f;
    QList<VoiceHandle> voices;
    for (int i = 0; i < latency::kRepeats; ++i)
        voices.append(engine.playAt(*source, first + i * spacing, volume));

    auto recorded = std::make_shared<std::vector<float>>();
    recorded->reserve(size_t(total));
    CaptureRequest request;
    // Sample 0 of the recording is thereby frame `first`, which is why the offsets below are taken
    // from it.
    request.startFrame = first;
    request.maxFrames = total;
    request.sink = std::make_unique<MonoRecording>(recorded, engine.inputChannels());
    const quint64 capture = engine.startCapture(std::move(request));
    if (capture == 0) {
        engine.dispose(*source);
        co_return fail(QStringLiteral("the input could not be recorded"));
    }

    // The engine may be destroyed while the coroutine is suspended, so this is checked after each
    // wait before the engine is touched again.
    const QPointer<AudioEngine> alive(&engine);
    // The recording's own length plus ten seconds: 240000 frames at 48 kHz allow 15000 ms. Each
    // pass of the loop waits with the full time again.
    const auto timeout = std::chrono::milliseconds(total * 1000 / rate + 10000);
    std::optional<CaptureReport> report;
    while (!report) {
        auto finished = co_await qCoro(&engine, &AudioEngine::captureFinished, timeout);
        if (!alive)
            co_return fail(QStringLiteral("the audio engine closed"));
        if (!finished) {
            engine.endCapture(capture, engine.frameClock());
            engine.dispose(*source);
            co_return fail(QStringLiteral("the input stopped delivering sound"));
        }
        // The signal also reports other captures; those are passed over.
        if (std::get<0>(*finished) == capture)
            report = std::get<1>(*finished);
    }
    // Where each chirp really began: a start the audio thread took late counts from there.
    QList<FrameCount> starts;
    for (int i = 0; i < latency::kRepeats; ++i)
        starts.append(engine.startedAtFrame(voices[i]).value_or(first + i * spacing));
    engine.dispose(*source);
    if (report->end != CaptureReport::End::Completed)
        co_return fail(QStringLiteral("the recording stopped: %1").arg(report->reason));

    QList<latency::Detection> detections;
    // The largest delay at which the whole chirp still fits in the window.
    const qint64 maxDelay = window - qint64(signal.size());
    for (int i = 0; i < latency::kRepeats; ++i) {
        const qint64 offset = starts[i] - first;
        // The window must lie wholly inside the recording. The last repeat has only the gap to
        // spare: in a full recording at 48 kHz it may begin up to 12000 frames late, and one frame
        // more ends the calibration here.
        if (offset < 0 || offset + window > qint64(recorded->size()))
            co_return fail(QStringLiteral("the test signal started too late to be measured"));
        const std::vector<float> piece(recorded->begin() + offset, recorded->begin() + offset + window);
        detections.append(latency::detect(piece, signal, maxDelay, rate));
    }
    LoopbackResult result;
    result.measurement = latency::combine(detections);
    result.output = engine.device() ? engine.device()->name() : QString();
    result.input = engine.inputName();
    result.sampleRate = rate;
    result.bufferFrames = engine.settings().bufferFrames;
    result.reportedFrames = engine.outputLatencyFrames() + engine.inputLatencyFrames();
    co_return result;
}

} // namespace quorvel::audio
