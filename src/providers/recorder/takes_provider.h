#pragma once
// The state holder of the takes: the recorder, which while recording is on records the input
// alongside every section the playlist plays (one take per play, aligned by the measured round
// trip); the takes of the score, listed per section with their date, tempo and length, renamed,
// starred and deleted; and listening back, which plays a take with the accompaniment it was made
// with (the same recording, tempo, stems and levels) from the same engine frame, with a balance
// between the orchestra and the take, and exports that mix to WAV or FLAC.
//
// Listening back drives the engine directly and never the playlist's transport: it is not a
// play of a section, so nothing that follows the practice (the recorder, a practice log) hears
// of it.
//
// For the practice screen's record switch, its takes list and its listen-back controls: every
// value is a const view, every change a named command, and changed() follows each.
#include "providers/recorder/audio_setup_provider.h"

#include "audio/audio_engine.h"
#include "audio/mix_render.h"
#include "controllers/take_store.h"
#include "models/take.h"
#include "platform/epoch.h"
#include "platform/scheduler.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>

namespace quorvel {

class PlaylistMedia;
class PlaylistProvider;
class PreferenceStore;

class TakesProvider : public QObject {
    Q_OBJECT
public:
    TakesProvider(audio::AudioEngine& engine, PlaylistProvider& playlist, PlaylistMedia& media, TakeStore& store,
                  AudioSetupProvider& setup, Scheduler& scheduler, PreferenceStore& preferences, QObject* parent = nullptr);
    ~TakesProvider() override;

    // ---- Recording -------------------------------------------------------------------------
    bool isRecordingEnabled() const { return _recordingEnabled; }
    void setRecordingEnabled(bool enabled);
    void toggleRecording() { setRecordingEnabled(!_recordingEnabled); }
    // The engine has an input to record from.
    bool canRecord() const { return _engine.inputChannels() > 0; }
    // The take being recorded now.
    const std::optional<Take>& recordingTake() const { return _recording; }
    // What the window should say about the last take that ended early or could not start;
    // cleared by dismissMessage().
    QString message() const { return _message; }
    void dismissMessage();

    // ---- The takes -------------------------------------------------------------------------
    // Reads the takes of a score; the holder reads those of the playlist's score by itself
    // whenever it changes. A take that a crash cut short is completed from its audio.
    QCoro::Task<void> loadTakes(QString scoreId);
    QString scoreId() const { return _scoreId; }
    // Newest first.
    const QList<Take>& takes() const { return _takes; }
    QList<Take> takesOfSection(const QString& sectionKey) const;
    QList<Take> takesOfSession(const QString& sessionName) const;
    const Take* take(const QString& id) const;
    QCoro::Task<Result<void>> rename(QString id, QString name);
    QCoro::Task<Result<void>> setStarred(QString id, bool starred);
    // Deletes the audio and the record; the widget asks for confirmation first.
    QCoro::Task<Result<void>> remove(QString id);

    // ---- Listening back --------------------------------------------------------------------
    // Stops the practice playback and plays the take with its accompaniment, from `from` into
    // the take (all of its voices moved there together).
    QCoro::Task<Result<void>> listen(QString id, std::chrono::milliseconds from = std::chrono::milliseconds(0));
    void stopListening();
    bool isListening() const { return !_listening.isEmpty(); }
    QString listeningTo() const { return _listening; }
    // Where the take is, read afresh (as the practice screen's heard clock reads its voice).
    std::chrono::milliseconds listeningPosition() const;
    // -1.0 is the orchestra alone, 1.0 the take alone, 0.0 both at their recorded levels.
    double balance() const { return _balance; }
    void setBalance(double balance);

    // ---- A/B -------------------------------------------------------------------------------
    // Two takes of one section to switch between while listening. `heard` is the one heard
    // last; a switch goes to the other at the same place in the music (a take at another tempo
    // at the same beat).
    struct Comparison {
        QString a;
        QString b;
        QString heard;
        bool operator==(const Comparison&) const = default;
    };
    const std::optional<Comparison>& comparison() const { return _comparison; }
    // Pairs the take heard now (A) with `other` (B), a take of the same section, and switches to
    // B at the same place. Without a take being heard, or with one of another section, it is an
    // error and nothing changes.
    QCoro::Task<Result<void>> compareWith(QString other);
    // Switches to the other take of the pair: at the same place while listening, else from the
    // start.
    QCoro::Task<Result<void>> switchComparison();
    void endComparison();
    // Renders the take with its accompaniment at the balance in force (without the main
    // volume) into the file; gives the frames written.
    QCoro::Task<Result<qint64>> exportMix(QString id, QString path, audio::MixFormat format);
    // The voices the take is heard with (the take last), at their recorded levels times the
    // balance's gains: what both the listening and the export play. An error when a recording
    // is not to be had.
    QCoro::Task<Result<audio::MixPlan>> mixPlan(Take take, double balance);

signals:
    void changed();

private:
    struct Active {
        quint64 capture = 0;
        Take take;
    };

    void _onSectionStarted(quint64 voice, qint64 frame);
    void _onSectionLeft(qint64 frame);
    void _onCaptureFinished(quint64 capture, const audio::CaptureReport& report);
    void _startTake(quint64 voice);
    void _setMessage(const QString& text);
    void _replace(const Take& take);
    QCoro::Task<Result<void>> _save(Take take);
    void _followListening();
    void _applyBalance();
    QSet<QString> _recordingIds() const;
    QList<Take> _takesWhere(const std::function<bool(const Take&)>& keep) const;
    QCoro::Task<Result<void>> _switchTo(QString id);

    audio::AudioEngine& _engine;
    PlaylistProvider& _playlist;
    PlaylistMedia& _media;
    TakeStore& _store;
    AudioSetupProvider& _setup;
    Scheduler& _scheduler;
    PreferenceStore& _preferences;

    bool _recordingEnabled = false;
    std::optional<Take> _recording;
    quint64 _currentCapture = 0;
    std::map<quint64, Take> _captures;
    QString _message;
    QString _scoreId;
    QString _loadingScoreId;
    QList<Take> _takes;

    QString _listening;
    double _balance = 0.0;
    QList<audio::SourceHandle> _listenSources;
    struct ListenVoice {
        audio::VoiceHandle voice;
        double volume = 1.0;
        bool isTake = false;
    };
    QList<ListenVoice> _listenVoices;
    Scheduler::Id _listenTicker = Scheduler::NoId;
    std::optional<Comparison> _comparison;
    Epoch _listenEpoch;
    Epoch _lifetime;
};

} // namespace quorvel
