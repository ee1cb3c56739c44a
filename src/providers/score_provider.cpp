/*
 * Opens and updates a score by reading its document from storage, passing it through the set-up
 * function and storing the result, then making a movement, its first section and that section's
 * page image current in turn. Movement and section lookups read straight from the stored score, so
 * their pointers and references last only as long as it does. Slow steps are coroutines: each
 * opening or update raises a generation number, and work that resumes under an older number, or
 * after the provider is gone, drops its result. The identifier and revision must be set before
 * openScore(), because the revision check uses them.
 */
#include "providers/score_provider.h"

#include "platform/detached_task.h"

#include "services/remote_addresses.h"
#include "services/score_setup.h"

#include <QLoggingCategory>

#include <vector>

namespace quorvel {

Q_LOGGING_CATEGORY(lcScore, "quorvel.score")


ScoreProvider::ScoreProvider(PersistentDataController& storage, QObject* parent)
    : ScoreProvider(storage, setupScore, parent)
{
}

// The callback is the path by which download progress reaches the listeners: _offline calls it,
// _followDownload() updates the ring's value and emits changed().
ScoreProvider::ScoreProvider(PersistentDataController& storage, SetupFunction setup, QObject* parent)
    : QObject(parent)
    , _storage(storage)
    , _setup(std::move(setup))
    , _offline(storage, [this] { _followDownload(); })
{
}

void ScoreProvider::_followDownload()
{
    // The ring shows the share of the open score's files that are here while its download runs,
    // and stays where a download that did not get everything left it.
    if (_currentScore && _offline.scoreId() == _currentScore->id) {
        const OfflineDownload::Progress& progress = _offline.progress();
        // With 30 of 120 files here the ring stands at 0.25. The idle and ready stages put it back
        // to 0.0, and the test on filesTotal avoids a division by zero before the files are
        // counted.
        const bool shows = _offline.stage() != OfflineDownload::Stage::idle && _offline.stage() != OfflineDownload::Stage::ready;
        _progressDownload = shows && progress.filesTotal > 0 ? double(progress.filesDone) / double(progress.filesTotal) : 0.0;
    }
    // Sent for a download of another score too, since listeners can also read offlineDownload(),
    // although the ring's value is then left alone.
    emit changed();
}

// The error is stored before any signal goes out, so a listener that sees loading end can read
// why. _setIsLoading() emits only when the flag changes, hence the separate emit when nothing was
// loading.
void ScoreProvider::_failLoading(const QString& error)
{
    qCWarning(lcScore).noquote() << error;
    _loadError = error;
    if (_isLoading)
        _setIsLoading(false); // tells the screens, the error with it
    else
        emit changed();
}

// Coroutines hold their own share of this flag, so it can still be read after the provider is
// destroyed while they are suspended.
ScoreProvider::~ScoreProvider() { *_alive = false; }

bool ScoreProvider::_stale(const std::shared_ptr<bool>& alive, quint64 generation) const
{
    // The flag is tested first so that the member _scoreGeneration is not read once the provider
    // is gone.
    return !*alive || generation != _scoreGeneration;
}

const Movement* ScoreProvider::currentMovement() const
{
    // setCurrentScore() does not reset the position, so it may come from an earlier score:
    // position 3 in a score of two movements gives null here instead of reading past the end.
    if (!_currentScore || !_currentMovementPosition || *_currentMovementPosition < 0
        || *_currentMovementPosition >= _currentScore->setupMovements.size())
        return nullptr;
    return &_currentScore->setupMovements.at(*_currentMovementPosition);
}

const QList<Section>& ScoreProvider::currentSections() const
{
    // A shared empty list lets a reference be returned when no movement is current. Otherwise the
    // reference points into _currentScore and must not be kept across a change of score.
    static const QList<Section> none;
    const Movement* movement = currentMovement();
    return movement ? movement->setupSections : none;
}

QList<Section> ScoreProvider::allSections() const
{
    QList<Section> sections;
    if (!_currentScore)
        return sections;
    for (const Movement& movement : _currentScore->setupMovements)
        sections.append(movement.setupSections);
    return sections;
}

const Section* ScoreProvider::sectionByKey(const QString& key) const
{
    if (!_currentScore)
        return nullptr;
    for (const Movement& movement : _currentScore->setupMovements) {
        for (const Section& section : movement.setupSections) {
            if (section.key == key)
                return &section;
        }
    }
    return nullptr;
}

// This revision is what _checkRevision() and updateCurrentScore() hand to the storage, so a wrong
// value here gives a wrong answer about whether the score is up to date.
void ScoreProvider::setCurrentScoreIdAndRevision(const QString& id, const QString& rev)
{
    _currentScoreId = id;
    _currentScoreRevision = rev;
}

void ScoreProvider::restoreCurrentScoreIdAndRevision(const std::optional<QString>& id, const QString& rev)
{
    _currentScoreId = id;
    _currentScoreRevision = rev;
}

QCoro::Task<void> ScoreProvider::_checkRevision(QString id)
{
    const auto alive = _alive;
    // Only read, not raised: the check belongs to whichever opening or update is in force and is
    // dropped when a newer one starts.
    const quint64 generation = _scoreGeneration;
    const Result<bool> upToDate = co_await _storage.checkScoreRevision(id, _currentScoreRevision);
    if (_stale(alive, generation))
        co_return;
    if (!upToDate) {
        // A failed check leaves scoreIsUptoDate at its previous value, as nothing was learned.
        qCWarning(lcScore).noquote() << "revision check failed:" << upToDate.error();
        co_return;
    }
    setScoreIsUptoDate(*upToDate);
}

QCoro::Task<std::optional<Score>> ScoreProvider::openScore(QString id)
{
    const auto alive = _alive;
    // A score already open keeps its generation, movement and section; it is not read or set up
    // again.
    if (_currentScore && _currentScore->id == id) {
        co_await _checkRevision(id);
        co_return *alive ? std::optional<Score>(_currentScore) : std::nullopt;
    }
    // Makes earlier openings and updates stale. If A started as 5 and B as 6, A's read returns,
    // finds 5 is not 6 and leaves without touching the loading flag, which B now owns.
    const quint64 generation = ++_scoreGeneration;
    _movementIndex = 0;
    _setIsLoading(true);
    _loadError.clear();
    // Whatever fails in here, an exception included (memory, the decoding workers), ends the
    // loading state with its text: a caller waiting for this task must never wait forever.
    try {
        const Result<std::optional<InitScore>> document = co_await _storage.readScoreData(id);
        if (_stale(alive, generation))
            co_return std::nullopt;
        if (!document) {
            // A failed read or set-up leaves the earlier score in place and returns it, so a value
            // alone does not prove that the requested score was opened; loadError tells. A
            // document that exists nowhere returns nothing.
            _failLoading(QStringLiteral("score %1 could not be read: %2").arg(id, document.error()));
            co_return std::optional<Score>(_currentScore);
        }
        if (!document->has_value()) {
            _failLoading(QStringLiteral("score %1 is neither cached nor available from the content service").arg(id));
            co_return std::nullopt;
        }
        Result<Score> score = _setup(**document, _storage.addresses());
        if (!score) {
            _failLoading(QStringLiteral("score %1 could not be set up: %2").arg(id, score.error()));
            co_return std::optional<Score>(_currentScore);
        }
        setCurrentScore(std::move(score).value());
        // What of it is here for offline use, for the score screen to show.
        startDetached(_offline.checkCopy(*_currentScore), QStringLiteral("checking the offline copy of ") + id);
        co_await _checkRevision(id);
        if (_stale(alive, generation))
            co_return std::nullopt;
        // Detached, so that a slow page image does not hold up the end of loading.
        startDetached(setMovementIndex(_movementIndex), QStringLiteral("opening the movement of ") + id);
    } catch (const std::exception& error) {
        if (_stale(alive, generation))
            co_return std::nullopt;
        _failLoading(QStringLiteral("score %1 could not be opened: %2").arg(id, QString::fromUtf8(error.what())));
        co_return std::optional<Score>(_currentScore);
    }
    _setIsLoading(false);
    co_return std::optional<Score>(_currentScore); // a copy: the holder keeps its score
}

QCoro::Task<void> ScoreProvider::setMovementIndex(int index)
{
    // _movementIndex records what was asked for, while currentMovement() follows
    // _currentMovementPosition, which changes only after the range check below.
    _storeMovementIndex(index);
    if (!_currentScore || index < 0 || index >= _currentScore->setupMovements.size()) {
        qCWarning(lcScore) << "no movement at index" << index;
        co_return;
    }
    _currentMovementPosition = index;
    // The current sections are the current movement's own list: only the listeners are told.
    emit changed();
    // A movement without sections becomes current with its empty list; the current section
    // keeps its value.
    if (currentSections().isEmpty())
        co_return;
    co_await setCurrentSection(currentSections().first().key);
}

QCoro::Task<std::optional<Section>> ScoreProvider::setCurrentSection(QString sectionKey)
{
    const QList<Section>& sections = currentSections();
    const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                    [&](const Section& section) { return section.key == sectionKey; });
    if (found == sections.cend()) {
        qCWarning(lcScore).noquote() << "ignored section key not in the current movement:" << sectionKey;
        co_return std::optional<Section>(_currentSection);
    }
    // Copied before it is stored, because storing emits changed() and a listener could replace the
    // score whose list the iterator points into.
    const Section section = *found;
    _storeCurrentSection(section);
    // The performer's own tempo wins: a userTempo of 72 over a default of 96 selects 72, and
    // without one 96 is selected.
    setCurrentTempo(section.userTempo.value_or(section.defaultTempo));
    if (section.sectionImage) {
        const auto alive = _alive;
        co_await _loadSectionImage();
        // The return below reads a member, so the flag has to be checked after the wait.
        if (!*alive)
            co_return std::nullopt;
    }
    co_return std::optional<Section>(_currentSection);
}

QCoro::Task<std::optional<QString>> ScoreProvider::_loadSectionImage()
{
    const auto alive = _alive;
    // Choosing section X and then Y quickly gives loads 1 and 2; when X's file arrives late, 1 is
    // no longer the latest and its path is discarded.
    const quint64 generation = ++_imageGeneration;
    // Cleared before the wait, so the previous section's page is not shown beside the new section.
    setSectionImageFile(std::nullopt);
    if (!_currentSection || !_currentSection->sectionImage)
        co_return std::nullopt;
    const Result<QString> file
        = co_await _storage.readImageFile(_currentScoreId.value_or(QString()), _currentSection->sectionImage->asset.ref);
    // A later image load (another section chosen meanwhile) owns sectionImageFile now.
    if (!*alive || generation != _imageGeneration)
        co_return std::nullopt;
    if (!file) {
        qCWarning(lcScore).noquote() << "section image could not be read:" << file.error();
        co_return std::nullopt;
    }
    setSectionImageFile(*file);
    co_return *file;
}

void ScoreProvider::_selectMovement(const QString& movementKey)
{
    // An unknown key leaves the current movement as it was.
    if (const auto position = _movementPosition(movementKey))
        _currentMovementPosition = *position;
    else
        qCWarning(lcScore).noquote() << "no movement with key" << movementKey;
}

void ScoreProvider::setSections(const QString& movementKey)
{
    _selectMovement(movementKey);
    // The current sections are the current movement's own list: only the listeners are told.
    emit changed();
}

std::optional<qsizetype> ScoreProvider::_movementPosition(const QString& movementKey) const
{
    if (!_currentScore)
        return std::nullopt;
    const QList<Movement>& movements = _currentScore->setupMovements;
    for (qsizetype i = 0; i < movements.size(); ++i) {
        if (movements.at(i).key == movementKey)
            return i;
    }
    return std::nullopt;
}

QCoro::Task<void> ScoreProvider::restoreCurrentSection(QString movementKey, QString sectionKey)
{
    const auto position = _movementPosition(movementKey);
    if (!position) {
        qCWarning(lcScore).noquote() << "no movement with key" << movementKey;
        co_return;
    }
    // Set before the section lookup because currentSections() depends on it. If the section key is
    // then not found, the movement stays changed and the current section keeps its value.
    _currentMovementPosition = *position;
    _movementIndex = int(*position);
    const QList<Section>& sections = currentSections();
    const auto found = std::find_if(sections.cbegin(), sections.cend(),
                                    [&](const Section& section) { return section.key == sectionKey; });
    if (found == sections.cend()) {
        qCWarning(lcScore).noquote() << "ignored section key not in movement" << movementKey << ":" << sectionKey;
        co_return;
    }
    // Stored quietly: the screen being returned to is rebuilt by the image load's notification.
    _currentSection = *found;
    if (_currentSection->sectionImage)
        co_await _loadSectionImage();
}

QCoro::Task<void> ScoreProvider::updateCurrentScore()
{
    const auto alive = _alive;
    // Shares its counter with openScore(), so an opening and an update also displace each other
    // and only the latest one writes its result.
    const quint64 generation = ++_scoreGeneration;
    _setIsLoading(true);
    _loadError.clear();
    // _setIsLoading() emits before the old error is cleared, or not at all if loading was already
    // on; this signal shows the cleared error.
    emit changed();
    if (!_currentScoreId) {
        _failLoading(QStringLiteral("no score to update"));
        co_return;
    }
    const QString id = *_currentScoreId;
    try {
        const std::optional<InitScore> document = co_await _storage.updateScore(id, _currentScoreRevision);
        if (_stale(alive, generation))
            co_return;
        if (!document) {
            _failLoading(QStringLiteral("score %1 could not be updated").arg(id));
            co_return;
        }
        Result<Score> score = _setup(*document, _storage.addresses());
        if (!score) {
            _failLoading(QStringLiteral("updated score %1 could not be set up: %2").arg(id, score.error()));
            co_return;
        }
        setCurrentScore(std::move(score).value());
        // The update replaced pages, click tracks and the marked sections' recordings.
        _offline.forgetCopy(id);
        startDetached(_offline.checkCopy(*_currentScore), QStringLiteral("checking the offline copy of ") + id);
        // _movementIndex is not reset as it is in openScore(), so the performer stays in the same
        // movement, at its first section. An index beyond the new score's end is only logged.
        startDetached(setMovementIndex(_movementIndex), QStringLiteral("opening the movement of ") + id);
        co_await _checkRevision(id);
        if (_stale(alive, generation))
            co_return;
    } catch (const std::exception& error) {
        // A stale update stays silent, so its failure cannot overwrite the state of the work that
        // replaced it.
        if (!_stale(alive, generation))
            _failLoading(QStringLiteral("score %1 could not be updated: %2").arg(id, QString::fromUtf8(error.what())));
        co_return;
    }
    _setIsLoading(false);
    emit changed();
}

QCoro::Task<void> ScoreProvider::saveAudioFiles()
{
    if (!_currentScore)
        co_return;
    // Progress does not come back through this task but through the callback given to _offline in
    // the constructor.
    co_await _offline.run(*_currentScore);
}

void ScoreProvider::checkOfflineCopy(const QString& scoreId)
{
    // A copy whose state is already known is not examined again, so screens may call this
    // repeatedly.
    if (_offline.copyOf(scoreId).state == OfflineCopy::State::unknown)
        startDetached(_offline.checkCopy(scoreId), QStringLiteral("checking the offline copy of ") + scoreId);
}

qint64 ScoreProvider::localCopyBytes() const
{
    return _currentScoreId ? _storage.localCopyBytes(*_currentScoreId) : 0;
}

QCoro::Task<Result<qint64>> ScoreProvider::deleteLocalCopy()
{
    if (!_currentScoreId)
        co_return fail(QStringLiteral("no score is open"));
    // Identifier and size are taken before the wait: another score may be opened meanwhile, and
    // after the deletion there is nothing left to measure.
    const QString id = *_currentScoreId;
    const qint64 bytes = _storage.localCopyBytes(id);
    const Result<void> deleted = co_await _storage.deleteScore(id);
    // Whatever went, the copy is no longer what it was known to be.
    _offline.forgetCopy(id);
    if (!deleted) {
        qCWarning(lcScore).noquote() << "score" << id << "could not be deleted:" << deleted.error();
        co_return fail(deleted.error());
    }
    qCInfo(lcScore).noquote() << "deleted the local copy of" << id << "," << bytes << "bytes";
    co_return bytes;
}

void ScoreProvider::_setIsLoading(bool loading)
{
    // Unlike the setters below, this one is silent when the value stays the same.
    if (loading == _isLoading)
        return;
    _isLoading = loading;
    emit changed();
}

void ScoreProvider::setCurrentTempo(int tempo)
{
    _currentTempo = tempo;
    emit changed();
}

void ScoreProvider::_storeMovementIndex(int index)
{
    _movementIndex = index;
    emit changed();
}

void ScoreProvider::setCurrentScore(std::optional<Score> score)
{
    // Ends the life of every pointer and reference given out by currentMovement(),
    // currentSections() and sectionByKey(). The current section is a separate copy and survives
    // until another is chosen.
    _currentScore = std::move(score);
    emit changed();
}

void ScoreProvider::_storeCurrentSection(const Section& section)
{
    _currentSection = section;
    _currentSectionKey = section.key;
    emit changed();
}

void ScoreProvider::setSectionImageFile(std::optional<QString> file)
{
    _sectionImageFile = std::move(file);
    emit changed();
}

void ScoreProvider::setProgressDownload(double progress)
{
    _progressDownload = progress;
    emit changed();
}

void ScoreProvider::setScoreIsUptoDate(bool upToDate)
{
    _scoreIsUptoDate = upToDate;
    emit changed();
}

} // namespace quorvel
