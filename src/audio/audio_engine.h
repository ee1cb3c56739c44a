#pragma once
// AudioEngine is the program's sound engine: it loads sources and plays them as voices through
// one output device. It knows nothing of scores or playlists; the playback engine drives it.
//
// How it is built. Three threads. The UI thread makes every call; loads run as coroutines
// whose parsing happens on a pool thread, every other call returns at once. Commands (play,
// stop, volume, seek) are small fixed-size records staged on a preallocated single-producer
// queue and published together when the current run of UI code returns to the event loop, so
// every voice started in that run begins on the same output frame; a clocked play names its
// frame. The audio thread (the device's callback) applies the commands at the start of a block
// and mixes the voices with gains ramped over the block; it never allocates, frees, locks or
// does I/O, and hands ended voices back on a second queue so that the UI thread frees them. A
// worker thread decodes (libmpg123, gapless) and resamples (libsoxr) each streaming voice into
// its own ring of about 0.7 s; a source keeps only its compressed bytes (or a mapping of its
// file), and its length comes from the encoder's tag or a scan of the frame headers, never from
// decoding a whole file. Short wav sounds are kept decoded at the engine's rate. A voice's first
// frames are decoded when it starts, and on the manual device every block's decoding runs inline
// before the mix, so its output depends only on the calls and render sizes.
//
// The output. The mix passes through a peak limiter on its way to the device, so no sample
// leaves the engine above full scale, whatever the volumes; below full scale the limiter does
// nothing and it adds no latency. The device runs at the rate given to init() unless every
// streaming source loaded shares another rate that the device offers: then, at the first start
// of a voice while none is playing, the device is started again at that rate, so those sources
// play as they are, without resampling, and pieces of one recording join bit for bit. The frame
// clock runs on across the change; rates, positions and frames read after it are at the new
// rate. Where the device keeps a rate the sources do not have, their resamplers are primed (see
// VoiceStream), so that joins are as smooth as one continuous resample.
//
// The input. Where the device has one, the audio thread copies each block of input into a ring
// (only while a capture runs), stamped with the output frames of the block it came in with; the
// capture worker hands it to the captures (see CaptureWorker). A device that disappears is
// replaced by the system's default one, and where there is none by the null device; either way
// the captures under way end with what they had, and deviceNotice() says what happened in words
// a window can show.
#include "audio/audio_device.h"
#include "audio/capture.h"
#include "audio/audio_types.h"
#include "audio/mixer.h"
#include "models/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel {
class HttpClient;
}

namespace quorvel::audio {

class CaptureWorker;
class InputRing;
class StreamWorker;
struct SourceData;

// How long the audio callback's own work took: CPU time of the rendering thread (what the
// engine costs), and wall time (what also counts time the thread was not running).
struct RenderStats {
    qint64 blocks = 0;
    qint64 worstNs = 0;
    qint64 totalNs = 0;
    qint64 worstWallNs = 0;
    quint64 underruns = 0;
    // The master bus: the largest sample of the mix before the limiter, and the lowest gain the
    // limiter applied (1.0 while it has had nothing to do).
    float mixPeak = 0.0f;
    float deepestLimiterGain = 1.0f;
};

class AudioEngine : public QObject {
    Q_OBJECT
public:
    // Without a device the engine opens the default output at init(), or the null device
    // when the machine has none.
    explicit AudioEngine(std::unique_ptr<AudioDevice> device = nullptr, QObject* parent = nullptr);
    ~AudioEngine() override;

    // Starts the output and logs, in one line, which output it chose and why. Later calls
    // change nothing and succeed. init comes before the first load.
    Result<void> init(EngineSettings settings = {});
    bool isInitialized() const { return _initialized; }
    // The devices and buffer size to use: kept for init(), or applied at once (the output is
    // started again) when the engine runs. A chosen device that is not there is replaced by the
    // default one, and deviceNotice() says so.
    void setDeviceChoice(const DeviceChoice& choice);
    const DeviceChoice& deviceChoice() const { return _choice; }
    // What the user should know about the sound devices right now ("The audio output ... is not
    // available; playing through the default output"); empty while everything is as chosen.
    QString deviceNotice() const { return _notice; }
    const EngineSettings& settings() const { return _settings; }
    AudioDevice* device() const { return _device.get(); }

    QCoro::Task<Result<SourceHandle>> loadAsset(QString name);
    QCoro::Task<Result<SourceHandle>> loadFile(QString path);
    QCoro::Task<Result<SourceHandle>> loadMemory(QByteArray bytes);
    // Fetches the address with a GET and loads the body.
    QCoro::Task<Result<SourceHandle>> loadUrl(HttpClient& http, QUrl url);
    // Loads a file on the calling thread, blocking: for offline renders on a thread of their own.
    Result<SourceHandle> loadFileNow(const QString& path);
    // A sound made in code: interleaved stereo frames at `rate`, kept decoded.
    Result<SourceHandle> loadPcm(std::vector<float> stereo, int rate);

    std::optional<SourceLength> length(SourceHandle source) const;
    void dispose(SourceHandle source);
    void disposeAll();
    int sourceCount() const { return int(_sources.size()); }

    // Starts a voice with this run of UI code's other starts; volumes run from -2.0 to 2.0 (a
    // negative volume inverts the voice). An invalid handle when the source is unknown or all
    // voices are busy.
    VoiceHandle play(SourceHandle source, float volume = 1.0f);
    // Starts a voice exactly on engine frame `frame` (at once when that frame has passed).
    VoiceHandle playAt(SourceHandle source, FrameCount frame, float volume = 1.0f);
    // The same, from a position of the source, under an equal-power fade in and at a playback
    // ratio (see VoiceStart): the voice that takes over in a crossfade, or one of an orchestra
    // tuned away from A = 440. Its first frames are decoded from that position before the call
    // returns, so it begins with sound, never with a seek. A sound kept decoded is resampled
    // whole for a ratio at its first play at that ratio, on this thread: short sounds only.
    VoiceHandle playAt(SourceHandle source, FrameCount frame, float volume, VoiceStart start, PlaybackRatio ratio = {});
    void stop(VoiceHandle voice);
    // Begins an equal-power fade out of `fadeOutFrames` frames exactly on engine frame `frame`
    // (at once when it has passed), after which the voice ends: the voice handing over in a
    // crossfade. A negative frame withdraws a fade out asked for before that has not begun.
    void stopAt(VoiceHandle voice, FrameCount frame, int fadeOutFrames);
    bool isPlaying(VoiceHandle voice);
    void setVolume(VoiceHandle voice, float volume);
    std::optional<float> volume(VoiceHandle voice);
    // Positions count frames of the source at the engine's rate from its start.
    std::optional<FrameCount> positionFrames(VoiceHandle voice);
    // The engine frame on which the voice began to sound; none until the audio thread has
    // taken its start (and for a handle that was never valid).
    std::optional<FrameCount> startedAtFrame(VoiceHandle voice) const;
    // The engine frame on which position 0 of the voice's source falls as it plays now: where
    // any position of the source will be heard on the clock. None until the audio thread has
    // taken its start and its latest seek.
    std::optional<FrameCount> originFrame(VoiceHandle voice);
    std::optional<double> position(VoiceHandle voice);
    void seekFrames(VoiceHandle voice, FrameCount frame);
    void seek(VoiceHandle voice, double seconds);

    // Scales the whole output; 0.0 to 2.0.
    void setGlobalVolume(float volume);
    float globalVolume() const { return _globalVolume; }

    // Frames rendered since the output started: the engine's clock.
    FrameCount frameClock() const { return _mixer->clock(); }
    // The rate the output runs at now (see above: it may follow the sources' rate).
    int sampleRate() const { return _settings.sampleRate; }
    // Frames between the clock and what is heard: a frame rendered now reaches the ear this many
    // frames later. Zero on the manual and null devices.
    FrameCount outputLatencyFrames() const;

    // ---- Input ----------------------------------------------------------------------------
    // The input's channels; 0 without an input.
    int inputChannels() const;
    QString inputName() const;
    // The input's delay as the device reports it, in frames.
    FrameCount inputLatencyFrames() const;
    // Starts recording the input into the request's sink; 0 (and the sink dropped) without an
    // input. The sink is told its frames on the capture worker's thread; captureFinished follows
    // on this thread.
    quint64 startCapture(CaptureRequest request);
    // Ends a capture at an output frame (its last frame lines up with the frame before it).
    void endCapture(quint64 capture, FrameCount outputFrame);
    // Input blocks dropped because the capture worker fell behind.
    quint64 droppedInputBlocks() const;

    RenderStats renderStats() const;
    void resetRenderStats();

signals:
    void deviceNoticeChanged(const QString& notice);
    void captureFinished(quint64 capture, const quorvel::audio::CaptureReport& report);

private:
    struct VoiceSlot {
        quint32 generation = 0;
        bool busy = false;
        std::unique_ptr<Voice> voice;
        quint64 source = 0;
        float volume = 1.0f;
        quint32 seekCount = 0;
        FrameCount expectedPosition = 0;
    };

    Result<SourceHandle> _register(Result<std::shared_ptr<SourceData>> loaded);
    AudioDevice::RenderFunction _renderFunction();
    // Starts the device with the settings and the choice in force, with its input and problem
    // handler; the ring and the capture worker follow the input's channels.
    Result<void> _startDevice();
    void _stopDevice();
    void _prepareInput();
    void _captureBlock(const float* in, int frames);
    // On the UI thread: a device lost its output or its input.
    void _handleProblem(const DeviceProblem& problem);
    // After the chosen output failed: the default output, else the null device. Returns what
    // the user is to be told.
    QString _fallBack(const QString& lostName, const QString& reason);
    void _setNotice(const QString& notice);
    // Before a start while nothing plays: the rate the sources want, if the device offers it.
    void _followSourceRate();
    void _restartAt(int rate, const QString& why);
    VoiceHandle _start(SourceHandle source, FrameCount frame, float volume, VoiceStart start = {},
                       PlaybackRatio ratio = {});
    VoiceSlot* _slot(VoiceHandle voice);
    // Whether a state the audio thread published is of the slot's voice after its latest seek.
    static bool tookLatest(const VoiceSlot& slot, quint64 state);
    void _collectEnded();
    void _send(const MixerCommand& command);
    void _scheduleFlush();
    void _flush();
    void _renderBlock(float* out, int frames);
    void _renderInline(float* out, int frames);
    void _record(qint64 cpuNs, qint64 wallNs);

    std::unique_ptr<AudioDevice> _device;
    std::unique_ptr<Mixer> _mixer;
    std::unique_ptr<StreamWorker> _worker; // none when the device renders on demand
    std::unique_ptr<InputRing> _inputRing;
    std::unique_ptr<CaptureWorker> _captures;
    EngineSettings _settings;
    DeviceChoice _choice;
    QString _notice;
    int _askedRate = 0; // the rate given to init()
    bool _initialized = false;
    bool _inline = false;
    float _globalVolume = 1.0f;

    // A decoded source resampled for a playback ratio, made at its first play at that ratio.
    std::shared_ptr<const SourceData> _atRatio(quint64 source, const std::shared_ptr<const SourceData>& data,
                                               PlaybackRatio ratio);

    std::map<quint64, std::shared_ptr<const SourceData>> _sources;
    struct RatioKey {
        quint64 source = 0;
        int numerator = 1;
        int denominator = 1;
        auto operator<=>(const RatioKey&) const = default;
    };
    std::map<RatioKey, std::shared_ptr<const SourceData>> _sourcesAtRatio;
    quint64 _nextSource = 1;
    std::vector<VoiceSlot> _voices;
    std::deque<quint32> _freeSlots;
    std::deque<MixerCommand> _overflow;
    bool _flushScheduled = false;

    // Written by the render thread only.
    std::atomic<qint64> _blocks { 0 };
    std::atomic<qint64> _worstNs { 0 };
    std::atomic<qint64> _totalNs { 0 };
    std::atomic<qint64> _worstWallNs { 0 };
};

} // namespace quorvel::audio
