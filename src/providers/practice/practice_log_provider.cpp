/*
 * Turns the playlist transport's signals into practice passes and keeps one log per score in
 * memory, read and written through the store on the background pool. Section starts, leavings,
 * seeks and tempo changes feed one pass counter; a closed pass goes as a function to _change(),
 * which applies it to the score's log or queues it until that log is read. An applied change marks
 * the log unsaved and arms a zero-delay timer, which starts a write of each unsaved log from a
 * copy. The entries of _kept carry the state between these steps on the holder's own thread, and
 * finish() settles them without waiting for the event loop.
 */
#include "providers/practice/practice_log_provider.h"

#include "controllers/atomic_file.h"
#include "platform/background_work.h"
#include "platform/detached_task.h"
#include "providers/playlist/playback_backend.h"
#include "providers/playlist/playlist_provider.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>

namespace quorvel {

namespace {

Q_LOGGING_CATEGORY(lcPracticeLog, "quorvel.practicelog")

} // namespace

// An empty clock, which is the default argument, is replaced by the system's here, since calling
// an empty std::function throws.
PracticeLogProvider::PracticeLogProvider(PlaylistProvider& playlist, PlaybackBackend& backend, PracticeLogStore& store,
                                         Scheduler& scheduler, WallClock clock, QObject* parent)
    : QObject(parent)
    , _playlist(playlist)
    , _backend(backend)
    , _store(store)
    , _scheduler(scheduler)
    , _clock(clock ? std::move(clock) : WallClock([] { return QDateTime::currentDateTime(); }))
    , _weekStart(QLocale().firstDayOfWeek())
{
    connect(&playlist, &PlaylistProvider::sectionStarted, this, &PracticeLogProvider::_onSectionStarted);
    connect(&playlist, &PlaylistProvider::sectionLeft, this, &PracticeLogProvider::_onSectionLeft);
    connect(&playlist, &PlaylistProvider::sectionSeeked, this, &PracticeLogProvider::_onSectionSeeked);
    connect(&playlist, &PlaylistProvider::changed, this, &PracticeLogProvider::_onPlaylistChanged);
    connect(&playlist, &PlaylistProvider::ladderStepped, this,
            [this](const QString& sectionKey, int, int toTempo, int, qint64) { recordLadderStep(sectionKey, toTempo); });
    // Only a change that took over while the section played splits its pass; one made while it
    // stood (beat -1) is in force before the next pass begins.
    connect(&playlist, &PlaylistProvider::tempoChanged, this,
            [this](const QString& sectionKey, int, int toTempo, qint64 frame, int beatIndex) {
                if (beatIndex >= 0)
                    recordTempoChange(sectionKey, toTempo, frame);
            });
}

PracticeLogProvider::~PracticeLogProvider()
{
    // Whoever listens may be gone already; what is still open is written, without a word.
    blockSignals(true);
    // The backend, the store and the scheduler are held by reference and used here, so they must
    // outlive this holder.
    finish();
    _scheduler.cancelTimer(_writeTimer);
}

// ---- Reading -------------------------------------------------------------------------------

void PracticeLogProvider::follow(const QString& scoreId, const QString& title)
{
    if (scoreId.isEmpty())
        return;
    // A known score is not read a second time, not even after a failed read. Only a missing title
    // is filled in, as _change() may have made the entry without one.
    if (const auto found = _kept.find(scoreId); found != _kept.end()) {
        if (found->title.isEmpty())
            found->title = title;
        return;
    }
    Kept kept;
    kept.title = title;
    // The entry stands in the map, marked as reading, before _read() starts, so that a second
    // follow() in the meantime starts no second read.
    kept.reading = true;
    _kept.insert(scoreId, kept);
    startDetached(_read(scoreId), QStringLiteral("reading the practice log of ") + scoreId);
}

QCoro::Task<void> PracticeLogProvider::load(QString scoreId, QString title)
{
    follow(scoreId, title);
    const Epoch::Ticket alive = _lifetime.ticket();
    const auto reading = [this, &scoreId] {
        const auto found = _kept.constFind(scoreId);
        return found != _kept.cend() && found->reading;
    };
    // changed() comes for other scores and other reasons too, so the state is tested again after
    // each one. A failed read also clears `reading` before it emits, so the wait ends either way.
    // The ticket is asked first because reading() uses members.
    while (alive.isCurrent() && reading())
        co_await qCoro(this, &PracticeLogProvider::changed);
}

QCoro::Task<void> PracticeLogProvider::_read(QString scoreId)
{
    const Epoch::Ticket alive = _lifetime.ticket();
    // The background function gets the store's address and its own copy of the id, never `this`,
    // so it does not depend on the holder being alive.
    const PracticeLogStore* store = &_store;
    QFuture<Result<PracticeLogStore::Read>> reading = runInBackground([store, scoreId] { return store->read(scoreId); });
    Result<PracticeLogStore::Read> read = co_await reading;
    // The ticket is local to the coroutine, so it can be asked before any member is touched.
    if (!alive.isCurrent())
        co_return;
    Kept& kept = _kept[scoreId];
    kept.reading = false;
    if (!read) {
        // From now on _change() turns away whatever comes for this score; the changes already
        // waiting have no log to go to and are dropped.
        kept.unavailable = true;
        kept.waiting.clear();
        _raise(QStringLiteral("The practice log of %1 cannot be read, nor set aside: nothing is recorded for it (%2).")
                   .arg(_titleOf(scoreId), read.error()));
        emit changed();
        co_return;
    }
    // Once the log is in place _change() applies directly. What waited is applied first, in the
    // order it happened, on top of what was read, so a pass that ended during the read is kept.
    kept.log = std::move(read->log);
    for (const auto& change : std::as_const(kept.waiting))
        change(*kept.log);
    // Only waiting changes make a write due; a log that was merely read stays as saved.
    if (!kept.waiting.isEmpty()) {
        kept.waiting.clear();
        kept.unsaved = true;
        _scheduleWrite();
    }
    if (!read->problem.isEmpty()) {
        // Why is for the developer's log (the store wrote it there); the performer learns that
        // nothing was lost and where it is.
        _raise(QStringLiteral("The practice log of %1 could not be read. It was kept as %2 and a new log was started.")
                   .arg(_titleOf(scoreId), QFileInfo(read->setAsidePath).fileName()));
    }
    emit changed();
}

const PracticeLog* PracticeLogProvider::log(const QString& scoreId) const
{
    // The pointer leads into the map's own entry, so later changes show through it. Work on
    // another thread needs a copy, as exportCsv() makes.
    const auto found = _kept.constFind(scoreId);
    return found != _kept.cend() && found->log ? &*found->log : nullptr;
}

bool PracticeLogProvider::isUnavailable(const QString& scoreId) const
{
    const auto found = _kept.constFind(scoreId);
    return found != _kept.cend() && found->unavailable;
}

PracticeLogProvider::SectionFigures PracticeLogProvider::sectionFigures(const QString& scoreId, const QString& sectionKey,
                                                                      std::optional<QDate> on) const
{
    const PracticeLog* kept = log(scoreId);
    if (!kept)
        return {};
    const QDate day = on ? *on : today();
    // The time played covers the week only up to `day` itself, so asking for an earlier day leaves
    // out what came after it. The best clean tempo is asked for without dates and is not bound to
    // the week.
    return SectionFigures { kept->playedMs(startOfWeek(day, _weekStart), day, sectionKey), kept->bestCleanTempo(sectionKey) };
}

QDate PracticeLogProvider::today() const
{
    // The conversion makes the date the performer's whatever zone the clock answers in: 23:30 UTC
    // in a zone two hours ahead is 01:30 of the next day.
    return _clock().toLocalTime().date();
}

void PracticeLogProvider::setWeekStart(Qt::DayOfWeek day)
{
    if (day == _weekStart)
        return;
    // The week's start only shapes how the figures are read; no log changes, so no write is due.
    _weekStart = day;
    emit changed();
}

QString PracticeLogProvider::_titleOf(const QString& scoreId) const
{
    // value() makes no entry for an unknown score, as operator[] would.
    const QString title = _kept.value(scoreId).title;
    return title.isEmpty() ? scoreId : title;
}

void PracticeLogProvider::_raise(const QString& text)
{
    qCWarning(lcPracticeLog).noquote() << text;
    _problem = text;
    emit problemRaised(text);
}

// ---- Following the transport ---------------------------------------------------------------

void PracticeLogProvider::_onSectionStarted(quint64, qint64 frame)
{
    // A mark left by an earlier seek must not swallow the leaving of the section that starts now.
    _seekFrame.reset();
    const Section* section = _playlist.playlist().currentSection();
    // The counter holds one pass, so the old one is closed before the next opens, both at the same
    // frame. The playlist already names the new section: the same key again is a loop, another
    // key, or no section at all, counts as continued.
    if (_counter.isOpen()) {
        const bool again = section && section->key == _counter.sectionKey();
        _close(again ? PassCounter::Exit::looped : PassCounter::Exit::continued, frame);
    }
    if (!section)
        return;
    const Transport& transport = _playlist.transport();
    const qint64 length = transport.duration().count();
    // Every time of the pass is as heard: the tail, a time of the recording, too.
    const Tuning& tuning = _playlist.tuning();
    // A missing tail counts as 0, and then the stop margin alone sets where the music ends. With a
    // length of 60000 ms, a heard tail of 4000 and a smaller margin, it ends at 56000; a tail
    // longer than the section gives 0.
    const qint64 tail = tuning.heardMs(qint64(_playlist.playlist().renderTailSeconds().value_or(0)) * 1000);
    // The last section stops a little before its end by itself; that stop ends a whole pass.
    const qint64 musicEnd = std::clamp<qint64>(std::min(length - tail, length - Transport::kEndStopMarginMs), 0, length);
    // The guard's end is the latest point that counts as continuing. For a section that continues
    // by itself a marker can only move it earlier: with the guard at 50000 ms, a marker at 42000
    // gives 42000 and one at 55000 still gives 50000.
    qint64 continueFrom = std::max<qint64>(0, transport.continueGuardEndMs());
    if (section->autoContinue == true) {
        if (const std::optional<qint64> marker = transport.markerAtTempo())
            continueFrom = std::clamp<qint64>(*marker, 0, continueFrom);
    }
    // Asked anew before each pass, so that a rate changed since the last one is taken up.
    _counter.setSampleRate(_backend.sampleRate());
    // The day is fixed at the start: a pass begun at 23:58 and closed at 00:05 is opened with the
    // earlier date. The tuning stays empty when the recording's own is in force.
    _counter.open(PassCounter::Start {
        .movementKey = section->movementKey,
        .sectionKey = section->key,
        .tempo = _playlist.tempo().currentTempo().value_or(section->defaultTempo),
        .frame = frame,
        .lengthMs = length,
        .musicEndMs = musicEnd,
        .continueFromMs = continueFrom,
        .tailMs = tail,
        .day = today(),
        .tuningHz = tuning.isRecorded() ? std::nullopt : std::optional<int>(tuning.hz),
    });
    // Kept for _close(), as by then the playlist may stand at a section of another score.
    _passScoreId = section->scoreId;
    const std::optional<Score>& score = _playlist.playlist().currentScore();
    follow(_passScoreId, score && score->id == _passScoreId ? score->shortTitle : QString());
}

// Relies on _onSectionSeeked() running first. A seek at frame 96000 leaves its mark, the
// sectionLeft at 96000 uses it up, and the pass stays open; without a mark, or at another frame,
// the leaving closes the pass.
void PracticeLogProvider::_onSectionLeft(qint64 frame)
{
    // A seek tells its own; the section plays on from the new place.
    if (_seekFrame == frame) {
        _seekFrame.reset();
        return;
    }
    _close(PassCounter::Exit::left, frame);
}

void PracticeLogProvider::_onSectionSeeked(qint64 frame, std::chrono::milliseconds position)
{
    // The mark is set even while the transport stands, but the counter is moved only while it
    // plays.
    _seekFrame = frame;
    if (_playlist.transport().isPlaying())
        _counter.seek(frame, position.count());
}

void PracticeLogProvider::_onPlaylistChanged()
{
    // Playback that ended without a section being left (a new session disposes every voice)
    // ends the pass there.
    if (_counter.isOpen() && !_playlist.transport().isPlaying())
        _close(PassCounter::Exit::left, _backend.currentFrame());
    // The log of the playlist's score is at hand before its first pass ends.
    if (const std::optional<Score>& score = _playlist.playlist().currentScore(); score && !_kept.contains(score->id))
        follow(score->id, score->shortTitle);
}

void PracticeLogProvider::_close(PassCounter::Exit how, qint64 frame)
{
    // No pass comes back when there is nothing to record. Otherwise the function takes its own
    // copy, as it may run only after the log is read.
    std::optional<PracticePass> pass = _counter.close(how, frame);
    if (!pass)
        return;
    _change(_passScoreId, [pass = *pass](PracticeLog& log) { log.addPass(pass); });
}

void PracticeLogProvider::recordLadderStep(const QString& sectionKey, int toTempo)
{
    // The section gives the score and movement to record under; a step for a key the playlist does
    // not hold is dropped.
    const Section* section = _playlist.playlist().section(sectionKey);
    if (!section)
        return;
    const Tuning& tuning = _playlist.tuning();
    const std::optional<int> tuningHz = tuning.isRecorded() ? std::nullopt : std::optional<int>(tuning.hz);
    // Everything is captured by value and the day is taken now, so a step that waits for the log
    // still counts for the day it happened.
    _change(section->scoreId, [day = today(), movement = section->movementKey, sectionKey, toTempo, tuningHz](PracticeLog& log) {
        log.addLadderStep(day, movement, sectionKey, toTempo, tuningHz);
    });
}

void PracticeLogProvider::recordTempoChange(const QString& sectionKey, int tempo, qint64 frame)
{
    // A change for a section other than the one being counted must not touch the open pass.
    if (_counter.isOpen() && _counter.sectionKey() == sectionKey)
        _counter.changeTempo(frame, tempo);
}

void PracticeLogProvider::_change(const QString& scoreId, std::function<void(PracticeLog&)> change)
{
    if (scoreId.isEmpty())
        return;
    follow(scoreId, QString());
    Kept& kept = _kept[scoreId];
    if (kept.unavailable)
        return;
    // No changed() here, as nothing that can be read has altered; _read() emits it once the queue
    // is applied.
    if (!kept.log) {
        kept.waiting.append(std::move(change));
        return;
    }
    change(*kept.log);
    kept.unsaved = true;
    _scheduleWrite();
    emit changed();
}

// ---- Writing -------------------------------------------------------------------------------

void PracticeLogProvider::_scheduleWrite()
{
    // Everything that changes in one run of the window's thread (a pass ended, the next
    // started, a ladder step at the loop point) goes into one write.
    if (_writeTimer != Scheduler::NoId)
        return;
    _writeTimer = _scheduler.startTimer(std::chrono::milliseconds(0), [this] {
        // Cleared before the writes start, so that a change from here on can arm the timer again.
        _writeTimer = Scheduler::NoId;
        _writeDue();
    });
}

void PracticeLogProvider::_writeDue()
{
    for (auto kept = _kept.begin(); kept != _kept.end(); ++kept) {
        // A log with a write under way is passed over, so two writes of one score never overlap;
        // _writeInBackground() schedules the next when it ends.
        if (kept->unsaved && !kept->writing && kept->log)
            startDetached(_writeInBackground(kept.key()), QStringLiteral("writing the practice log of ") + kept.key());
    }
}

QCoro::Task<void> PracticeLogProvider::_writeInBackground(QString scoreId)
{
    Kept& kept = _kept[scoreId];
    // Cleared together with taking the copy, before the wait: a change made during the write sets
    // it again, which is how the end of this coroutine knows that another write is due.
    kept.unsaved = false;
    kept.writing = true;
    const PracticeLog snapshot = *kept.log;
    const PracticeLogStore* store = &_store;
    // Kept in the entry so that finish() can wait for this very write.
    kept.write = runInBackground([store, snapshot] { return store->write(snapshot); });
    const QFuture<Result<void>> writing = kept.write;
    // finish() takes over the writes still under way.
    const Epoch::Ticket alive = _writes.ticket();
    const Result<void> written = co_await writing;
    if (!alive.isCurrent())
        co_return;
    Kept& after = _kept[scoreId];
    after.writing = false;
    if (!written) {
        // Kept in memory, and tried again with the next change.
        after.unsaved = true;
        _raise(QStringLiteral("The practice log of %1 could not be saved: %2").arg(_titleOf(scoreId), written.error()));
        co_return;
    }
    if (after.unsaved)
        _scheduleWrite();
}

void PracticeLogProvider::finish()
{
    // The pass is closed first, so that its result is in the log before the logs are written
    // below. Closing may arm the write timer, which is why that is cancelled only afterwards.
    if (_counter.isOpen())
        _close(PassCounter::Exit::left, _backend.currentFrame());
    _scheduler.cancelTimer(_writeTimer);
    _writeTimer = Scheduler::NoId;
    // Background writes that resume later now return at once; their flags are settled in the loop
    // below instead.
    _writes.advance();
    for (auto kept = _kept.begin(); kept != _kept.end(); ++kept) {
        if (kept->writing) {
            kept->write.waitForFinished();
            kept->writing = false;
            // A background write that failed is tried once more, right here.
            if (!kept->write.result())
                kept->unsaved = true;
        }
        if (!kept->log || !kept->unsaved)
            continue;
        if (const Result<void> written = _store.write(*kept->log); !written)
            qCWarning(lcPracticeLog).noquote() << "the practice log of" << kept.key() << "could not be saved:" << written.error();
        else
            kept->unsaved = false;
    }
}

// ---- Commands ------------------------------------------------------------------------------

void PracticeLogProvider::reset(const QString& scoreId)
{
    Kept& kept = _kept[scoreId];
    if (!kept.log)
        return;
    // A write under way has its own copy of the old log; marking the new one unsaved makes a write
    // of the empty log follow it.
    kept.log = PracticeLog(scoreId);
    kept.waiting.clear();
    kept.unsaved = true;
    _scheduleWrite();
    emit changed();
}

QCoro::Task<Result<void>> PracticeLogProvider::exportCsv(QString scoreId, std::optional<Score> score, QString path)
{
    const PracticeLog* kept = log(scoreId);
    if (!kept)
        co_return fail(QStringLiteral("the practice log is not read yet"));
    // The export works on a copy, so passes recorded meanwhile neither disturb it nor appear in
    // it.
    QFuture<Result<void>> writing = runInBackground([log = *kept, score = std::move(score), path] {
        return writeFileAtomically(path, practiceLogCsv(log, score));
    });
    co_return co_await writing;
}

} // namespace quorvel
