/*
 * Fetches the files of a score that the cache lacks and keeps a summary per score of what is
 * present. run() checks the files, queues the missing ones in a shared OfflineRun and starts a few
 * _fetchNext() coroutines that draw from that queue; _finish() then settles the stage and the
 * summary. _run is the run whose progress is on show, so a run replaced by another score's goes on
 * fetching and counting without touching stage or progress. Coroutines take a lifetime ticket
 * before waiting and return without touching members if it has expired when they resume.
 */
#include "providers/offline_download.h"

#include "controllers/persistent_data_controller.h"
#include "services/score_setup.h"

#include <QLocale>
#include <QLoggingCategory>

#include <vector>

namespace quorvel {

Q_LOGGING_CATEGORY(lcOffline, "quorvel.offline")

// One download: the files still to fetch and what the fetched ones came to.
struct OfflineRun {
    QString scoreId;
    QList<OfflineFile> queue;
    // Index of the first queued file that no fetcher has taken; the fetchers of a run share it.
    qsizetype next = 0;
    bool cancelled = false;
    int total = 0;
    // Starts at the number of files already present, so it counts towards the whole score and not
    // just this download.
    int done = 0;
    qint64 bytes = 0;
    int failed = 0;
    QString firstError;
    bool finished = false;
};

// notify is called without a check for emptiness, so it must hold a callable.
OfflineDownload::OfflineDownload(PersistentDataController& storage, std::function<void()> notify)
    : _storage(storage)
    , _notify(std::move(notify))
{
}

OfflineDownload::~OfflineDownload() = default;

QCoro::Task<void> OfflineDownload::run(Score score)
{
    // One download of a score at a time: pressing Download again while it runs changes nothing.
    if (isRunning() && _scoreId == score.id)
        co_return;
    // Shared ownership, because _finish() lets go of _run after a cancel while fetchers may still
    // be waiting for a file.
    auto run = std::make_shared<OfflineRun>();
    run->scoreId = score.id;
    _run = run;
    _scoreId = score.id;
    _stage = Stage::checking;
    _progress = {};
    _notify();

    const Epoch::Ticket alive = _lifetime.ticket();
    const QList<OfflineFile> files = offlineFiles(_storage, score);
    const OfflineCheck check = co_await checkOfflineFiles(files);
    if (!alive.isCurrent())
        co_return;
    _setCopy(score.id, check);
    run->queue = check.missing;
    run->total = check.total;
    // With 10 files needed and 3 missing, done starts at 7 and reaches 10 when the queue has been
    // fetched.
    run->done = check.total - int(check.missing.size());
    run->bytes = check.presentBytes;
    // Another score's run may have taken over during the check; this one then fetches on without
    // changing what is shown.
    if (_run == run) {
        _stage = Stage::downloading;
        _progress = Progress { run->done, run->total, run->bytes, 0, {} };
        _notify();
    }
    qCInfo(lcOffline).noquote() << "offline copy of" << score.id << ":" << run->queue.size() << "of" << run->total << "files to fetch";

    // A QCoro task starts as soon as it is called, so the fetchers are all under way before the
    // first is awaited. Two missing files start two fetchers; none missing starts none, and
    // _finish() follows directly.
    std::vector<QCoro::Task<void>> fetches;
    for (int i = 0; i < std::min<qsizetype>(kParallelFetches, run->queue.size()); ++i)
        fetches.push_back(_fetchNext(run));
    for (auto& fetch : fetches)
        co_await fetch;
    if (!alive.isCurrent())
        co_return;
    // After a cancel the run is already finished, and this call returns at once.
    _finish(run);
}

QCoro::Task<void> OfflineDownload::_fetchNext(std::shared_ptr<OfflineRun> run)
{
    const Epoch::Ticket alive = _lifetime.ticket();
    while (!run->cancelled && run->next < run->queue.size()) {
        // The index moves on before the wait below, so no other fetcher can take the same file.
        const OfflineFile file = run->queue[run->next++];
        const Result<qint64> fetched = co_await fetchOfflineFile(_storage, run->scoreId, file);
        if (!alive.isCurrent())
            co_return;
        if (fetched) {
            ++run->done;
            run->bytes += *fetched;
            // A file that arrives after a cancel still counts for the copy.
            if (run->finished)
                _copies.insert(run->scoreId, _copyOfRun(*run));
        } else {
            // A failed file is not tried again in this run; the loop goes on with the next one. A
            // later run() finds it missing and queues it again.
            ++run->failed;
            qCWarning(lcOffline).noquote() << "not fetched for offline use:" << file.source << ":" << fetched.error();
            if (run->firstError.isEmpty())
                run->firstError = fetched.error();
        }
        // False once _finish() has let go of the run, so a late arrival cannot alter the final
        // progress.
        if (_run == run) {
            _progress = Progress { run->done, run->total, run->bytes, run->failed, {} };
            _notify();
        }
    }
}

// With 10 files and 7 done, 3 are missing and the copy is partial. Nothing missing is tested
// first, so a score that needs no files counts as complete.
OfflineCopy OfflineDownload::_copyOfRun(const OfflineRun& run)
{
    const int missing = run.total - run.done;
    return OfflineCopy { missing == 0 ? OfflineCopy::State::complete
                                      : (run.done == 0 ? OfflineCopy::State::none : OfflineCopy::State::partial),
                         run.total, missing, run.bytes };
}

void OfflineDownload::_finish(const std::shared_ptr<OfflineRun>& run)
{
    // Both cancel() and the end of run() come here; the first one settles the result.
    if (run->finished)
        return;
    run->finished = true;
    const int missing = run->total - run->done;
    _copies.insert(run->scoreId, _copyOfRun(*run));
    if (_run == run) {
        _progress = Progress { run->done, run->total, run->bytes, run->failed, {} };
        // Failures outrank a cancel: one failed file makes the stage failed even if the user
        // stopped the rest.
        if (run->failed > 0) {
            _stage = Stage::failed;
            _progress.failure = offlineFailureText(run->failed, run->total, run->firstError);
        } else {
            // Without failures, files can be missing only because of a cancel. A cancel that comes
            // when nothing is missing ends as ready.
            _stage = missing == 0 ? Stage::ready : Stage::cancelled;
        }
        // cancel() passes _run itself by reference, so after this reset run may be empty and must
        // not be read below.
        _run.reset();
    }
    _notify();
}

void OfflineDownload::cancel()
{
    if (!_run || _stage != Stage::downloading)
        return;
    // The download ends now, also when a file under way takes long to answer; what it brings
    // still counts for the copy.
    _run->cancelled = true;
    _finish(_run);
}

QCoro::Task<void> OfflineDownload::checkCopy(QString scoreId)
{
    // An unknown identifier gives a default copy, whose state is unknown. The second test keeps a
    // document from being read twice while its first read is still waiting.
    if (_copies.value(scoreId).state != OfflineCopy::State::unknown || _checking.contains(scoreId))
        co_return;
    // Nothing of a score without a cached document is here; that shows as nothing, so the
    // screens are not told (a library of many scores would tell them once per score).
    if (!_storage.hasScoreDocument(scoreId)) {
        _copies.insert(scoreId, OfflineCopy { OfflineCopy::State::none });
        co_return;
    }
    _checking.insert(scoreId, true);
    const Epoch::Ticket alive = _lifetime.ticket();
    const Result<std::optional<InitScore>> document = co_await _storage.readScoreData(scoreId);
    if (!alive.isCurrent())
        co_return;
    _checking.remove(scoreId);
    // A failed read, an absent document and a document that cannot be set up all lead to the same
    // result: no copy.
    const Result<Score> score = document && document->has_value() ? setupScore(**document, _storage.addresses())
                                                                  : Result<Score>(fail(QStringLiteral("no document")));
    if (!score) {
        _copies.insert(scoreId, OfflineCopy { OfflineCopy::State::none });
        _notify();
        co_return;
    }
    co_await checkCopy(*score);
}

// Unlike the overload that takes an identifier, this checks again even when a copy is already
// known.
QCoro::Task<void> OfflineDownload::checkCopy(Score score)
{
    const Epoch::Ticket alive = _lifetime.ticket();
    const OfflineCheck check = co_await checkOfflineFiles(offlineFiles(_storage, score));
    if (!alive.isCurrent())
        co_return;
    _setCopy(score.id, check);
}

void OfflineDownload::forgetCopy(const QString& scoreId)
{
    _copies.remove(scoreId);
    // Returning to idle lets the status text fall back on what is known of the copy. A running
    // download keeps its stage and progress.
    if (_scoreId == scoreId && !isRunning()) {
        _stage = Stage::idle;
        _progress = {};
    }
    _notify();
}

void OfflineDownload::_setCopy(const QString& scoreId, const OfflineCheck& check)
{
    const int missing = int(check.missing.size());
    const OfflineCopy copy { missing == 0 ? OfflineCopy::State::complete
                                          : (missing == check.total ? OfflineCopy::State::none : OfflineCopy::State::partial),
                             check.total, missing, check.presentBytes };
    // Screens are told only of a real change. A first result always passes, since the state
    // computed above is never unknown.
    if (_copies.value(scoreId) == copy)
        return;
    _copies.insert(scoreId, copy);
    _notify();
}

namespace {

QString offlineBytes(qint64 bytes)
{
    // The C locale gives the same text whatever the system language, and the SI format counts in
    // thousands: 1500000 bytes become "1.5 MB".
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

} // namespace

QString offlineStatusText(OfflineDownload::Stage stage, const OfflineDownload::Progress& progress, const OfflineCopy& copy)
{
    using Stage = OfflineDownload::Stage;
    const int missing = progress.filesTotal - progress.filesDone;
    switch (stage) {
    case Stage::checking:
        return QStringLiteral("Checking what is on this computer...");
    case Stage::downloading:
        return QStringLiteral("Downloading for offline use: %1 of %2 files, %3")
            .arg(progress.filesDone)
            .arg(progress.filesTotal)
            .arg(offlineBytes(progress.bytesDone));
    case Stage::ready:
        return QStringLiteral("Ready offline: %1 files, %2").arg(progress.filesTotal).arg(offlineBytes(progress.bytesDone));
    case Stage::cancelled:
        return QStringLiteral("Download cancelled: %1 of %2 files missing").arg(missing).arg(progress.filesTotal);
    case Stage::failed:
        return progress.failure;
    case Stage::idle:
        // With no download to report, the text comes from the known copy below.
        break;
    }
    switch (copy.state) {
    case OfflineCopy::State::complete:
        return QStringLiteral("Ready offline: %1 files, %2").arg(copy.total).arg(offlineBytes(copy.bytes));
    case OfflineCopy::State::partial:
        return QStringLiteral("Partly offline: %1 of %2 files missing").arg(copy.missing).arg(copy.total);
    case OfflineCopy::State::none:
    case OfflineCopy::State::unknown:
        break;
    }
    return {};
}

QString offlineFailureText(int failed, int total, const QString& firstError)
{
    // The cache's and the network's texts are for developers; the performer is told where the
    // trouble lies.
    const QString error = firstError.toLower();
    // The first match wins, so the order matters. "Failed to download audio file: host not found"
    // contains "host" and is worded as a service out of reach. The form with a colon is tested
    // before the one without, which would match it too.
    QString why;
    if (error.contains(QLatin1String("refused")) || error.contains(QLatin1String("host")) || error.contains(QLatin1String("timed out"))
        || error.contains(QLatin1String("network")) || error.contains(QLatin1String("unreachable")))
        why = QStringLiteral("the content service could not be reached");
    else if (error.contains(QLatin1String("failed to download audio file:")) || error.contains(QLatin1String("not a whole"))
             || error.contains(QLatin1String("web page")) || error.contains(QLatin1String("not json")))
        why = QStringLiteral("what the service sent was not a usable file");
    else if (error.contains(QLatin1String("failed to download audio file")) || error.contains(QLatin1String("not available")))
        why = QStringLiteral("the service does not have them");
    else if (error.contains(QLatin1String("cannot create")) || error.contains(QLatin1String("space"))
             || error.contains(QLatin1String("write")) || error.contains(QLatin1String("permission")))
        why = QStringLiteral("they could not be saved on this computer");
    else
        why = QStringLiteral("they could not be downloaded");
    const QString files = failed == 1 ? QStringLiteral("1 of %1 files").arg(total) : QStringLiteral("%1 of %2 files").arg(failed).arg(total);
    return QStringLiteral("%1 not downloaded: %2").arg(files, why);
}

} // namespace quorvel
