/*
 * Keeps the tunings in memory and moves them to and from the preferences and the score files.
 * follow() starts one read per score, setScoreTuning() changes memory first and then queues a
 * write, and tuningFor() falls back to the global tuning. _chosen settles which wins when a read
 * ends after a choice, and _writes puts the file writes in the order they were asked for.
 */
#include "providers/tuning_provider.h"

#include "controllers/storage_log.h"
#include "platform/background_work.h"
#include "platform/detached_task.h"
#include "platform/preference_store.h"

#include <QCoroFuture>

namespace quorvel {

TuningProvider::TuningProvider(PreferenceStore& preferences, QString dataRoot, QObject* parent)
    : QObject(parent)
    , _preferences(preferences)
    , _files(std::move(dataRoot))
{
    if (const std::optional<double> stored = _preferences.getReal(PreferenceKeys::orchestraTuningHz))
        _global = Tuning::fitted(*stored);
}

void TuningProvider::setGlobal(Tuning tuning)
{
    tuning = Tuning::fitted(tuning.hz);
    // Stored before the comparison: the constructor fits an out-of-range value in memory only, so
    // choosing that same tuning again still replaces it in the preferences.
    _preferences.setReal(PreferenceKeys::orchestraTuningHz, double(tuning.hz));
    if (tuning == _global)
        return;
    _global = tuning;
    emit changed();
}

std::optional<Tuning> TuningProvider::scoreTuning(const QString& scoreId) const
{
    return _scores.value(scoreId, std::nullopt);
}

Tuning TuningProvider::tuningFor(const QString& scoreId) const
{
    return scoreTuning(scoreId).value_or(_global);
}

void TuningProvider::setScoreTuning(const QString& scoreId, std::optional<Tuning> tuning)
{
    if (scoreId.isEmpty())
        return;
    if (tuning)
        tuning = Tuning::fitted(tuning->hz);
    _scores.insert(scoreId, tuning);
    _chosen.insert(scoreId);
    startDetached(_write(scoreId, ScorePrefs { tuning }), QStringLiteral("writing the settings of score ") + scoreId);
    emit changed();
}

void TuningProvider::follow(const QString& scoreId)
{
    if (scoreId.isEmpty() || _scores.contains(scoreId))
        return;
    // Taken now, so that a second follow reads nothing and a choice made meanwhile stands.
    _scores.insert(scoreId, std::nullopt);
    startDetached(_read(scoreId), QStringLiteral("reading the settings of score ") + scoreId);
}

QCoro::Task<void> TuningProvider::_read(QString scoreId)
{
    const Epoch::Ticket alive = _lifetime.ticket();
    // The task works on its own copies, and the ticket taken above is checked before members are
    // touched again, since the holder may be gone when the read ends.
    QFuture<Result<ScorePrefs>> reading = runInBackground([files = _files, scoreId] { return files.read(scoreId); });
    const Result<ScorePrefs> prefs = co_await reading;
    if (!alive.isCurrent() || !prefs || !prefs->tuning)
        co_return;
    // A choice made while the file was read is the newer one.
    if (_chosen.contains(scoreId))
        co_return;
    _scores.insert(scoreId, prefs->tuning);
    emit changed();
}

QCoro::Task<void> TuningProvider::_write(QString scoreId, ScorePrefs prefs)
{
    QFuture<Result<void>> writing = _writes.then(&backgroundPool(), [files = _files, scoreId, prefs] {
        detail::giveWayToTheForeground();
        return files.write(scoreId, prefs);
    });
    // A QCoro task runs at once up to its first co_await, so the next call to _write() already
    // finds this write to queue behind. The result is dropped only from the chain; a failure is
    // logged below.
    _writes = writing.then([](const Result<void>&) {});
    const Result<void> written = co_await writing;
    if (!written)
        qCWarning(lcStorage).noquote() << "the settings of score" << scoreId << "could not be written:" << written.error();
}

} // namespace quorvel
