#pragma once
// The state holder of the practice logs: it follows the playlist's transport and records, per
// score, movement and section, the time each section sounded, its passes and clean passes at
// each tempo, and the ladder steps, on the performer's calendar day; it reads the log of every
// score the screens show and writes a score's log after each section change (on the background
// pool, so the window's thread only hands over a copy).
//
// Only the playlist's transport counts: the score screen's preview and listening back to a take
// never start a section of the playlist, so they are never practice. The pass rules are
// PassCounter's.
//
// For the score screen's figures and its Practice panel: every value is a const view, every
// change a named command, and changed() follows each. A log that could not be read is set aside
// by the store; problemRaised() says so, for the window to show.
//
// The tempo ladder's steps and the live tempo changes come from the playlist holder's signals:
// a step is counted for the day, and a change on the beat carries the pass on at the new tempo.
#include "controllers/practice_log_store.h"
#include "models/practice_log.h"
#include "platform/epoch.h"
#include "platform/scheduler.h"
#include "providers/practice/pass_counter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace quorvel {

class PlaybackBackend;
class PlaylistProvider;

class PracticeLogProvider : public QObject {
    Q_OBJECT
public:
    // The wall clock, in the performer's time zone; the system's when none is given.
    using WallClock = std::function<QDateTime()>;

    // What a section's row on the score screen shows.
    struct SectionFigures {
        qint64 playedMsThisWeek = 0;
        std::optional<int> bestCleanTempo;
    };

    PracticeLogProvider(PlaylistProvider& playlist, PlaybackBackend& backend, PracticeLogStore& store, Scheduler& scheduler,
                        WallClock clock = {}, QObject* parent = nullptr);
    // Ends the pass under way and writes whatever is not written yet.
    ~PracticeLogProvider() override;

    // ---- Reading ---------------------------------------------------------------------------
    // Asks for the score's log (once); `title` names the score in what the window is told.
    void follow(const QString& scoreId, const QString& title);
    // Reads the score's log, as follow() does, and waits until it is there.
    QCoro::Task<void> load(QString scoreId, QString title = {});
    // The score's log; none until it was read, or when it could be neither read nor set aside.
    const PracticeLog* log(const QString& scoreId) const;
    // The score's log could be neither read nor set aside: nothing is recorded for it.
    bool isUnavailable(const QString& scoreId) const;
    // On `day`, today when none is given: a screen showing many sections asks for the day once,
    // as reading the wall clock in local time costs more than the figures.
    SectionFigures sectionFigures(const QString& scoreId, const QString& sectionKey, std::optional<QDate> day = std::nullopt) const;
    QDate today() const;
    // The locale's first day of the week; "this week" starts on it.
    Qt::DayOfWeek weekStart() const { return _weekStart; }
    void setWeekStart(Qt::DayOfWeek day);
    // The last problem with a log (not read, set aside, not written); empty when none.
    QString problem() const { return _problem; }

    // ---- Commands --------------------------------------------------------------------------
    // Empties the score's log and writes it; the screens ask for confirmation first.
    void reset(const QString& scoreId);
    // Writes the score's log as CSV to `path` (the names from `score`).
    QCoro::Task<Result<void>> exportCsv(QString scoreId, std::optional<Score> score, QString path);
    // A tempo ladder moved the section to `toTempo`.
    void recordLadderStep(const QString& sectionKey, int toTempo);
    // Another recording of the section took over at the engine frame, at `tempo`, in the middle
    // of the section; the pass under way goes on at the new tempo.
    void recordTempoChange(const QString& sectionKey, int tempo, qint64 frame);
    // Ends the pass under way where it stands and writes every log now, on this thread (the
    // program's end, a render's).
    void finish();

signals:
    void changed();
    // A log could not be read (and was set aside) or not be written; for the window to say.
    void problemRaised(const QString& text);

private:
    struct Kept {
        QString title;
        std::optional<PracticeLog> log;
        bool reading = false;
        // Neither read nor set aside: nothing is written over it.
        bool unavailable = false;
        // What happened before the log was read, applied once it is.
        QList<std::function<void(PracticeLog&)>> waiting;
        bool unsaved = false;
        bool writing = false;
        QFuture<Result<void>> write;
    };

    void _onSectionStarted(quint64 voice, qint64 frame);
    void _onSectionLeft(qint64 frame);
    void _onSectionSeeked(qint64 frame, std::chrono::milliseconds position);
    void _onPlaylistChanged();
    void _close(PassCounter::Exit how, qint64 frame);
    // Applies a change to the score's log (or keeps it for when the log is read).
    void _change(const QString& scoreId, std::function<void(PracticeLog&)> change);
    QCoro::Task<void> _read(QString scoreId);
    void _scheduleWrite();
    void _writeDue();
    QCoro::Task<void> _writeInBackground(QString scoreId);
    void _raise(const QString& text);
    QString _titleOf(const QString& scoreId) const;

    PlaylistProvider& _playlist;
    PlaybackBackend& _backend;
    PracticeLogStore& _store;
    Scheduler& _scheduler;
    WallClock _clock;
    Qt::DayOfWeek _weekStart;

    PassCounter _counter;
    QString _passScoreId;
    // The frame of a seek, whose sectionLeft is no leaving.
    std::optional<qint64> _seekFrame;
    QMap<QString, Kept> _kept;
    Scheduler::Id _writeTimer = Scheduler::NoId;
    QString _problem;
    Epoch _lifetime;
    // Advanced when finish() writes on this thread: a background write that ends after it
    // leaves the log's state to it.
    Epoch _writes;
};

} // namespace quorvel
