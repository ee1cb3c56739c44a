/*
 * Holds the state of the authoring screen and runs its slow work as coroutines on top of it. A
 * picked folder is analysed in the background, and the resulting section infos are turned into
 * records again for each preview, export or score update. Members change first and changed()
 * follows, while outcomes go out as notices. A coroutine that resumes after an await first checks
 * a shared flag, since the object may have been destroyed meanwhile.
 */
#include "actions/authoring_state.h"

#include "platform/background_work.h"
#include "platform/detached_task.h"
#include "providers/library_provider.h"
#include "services/folder_analysis.h"
#include "services/movement_writer.h"
#include "services/sections_structure.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QLoggingCategory>

namespace quorvel {

Q_LOGGING_CATEGORY(lcAuthoringState, "quorvel.authoring")

AuthoringState::AuthoringState(const Settings& settings, LibraryProvider& library, QObject* parent)
    : QObject(parent)
    , _library(library)
    , _sanity(_http, settings)
{
}

// Coroutines and callbacks hold their own copy of the shared pointer, so they can still read the
// flag once this object is gone.
AuthoringState::~AuthoringState()
{
    *_alive = false;
}

QCoro::Task<void> AuthoringState::pickFolder(QString path)
{
    const auto alive = _alive;
    const quint64 generation = ++_analysisGeneration;
    QString folderPath = QFileInfo(path).absoluteFilePath();
    // QFileInfo::fileName is empty for a path ending in a slash, so "/music/one/" is cut to
    // "/music/one" to yield "one". The size test keeps the root "/" intact.
    while (folderPath.size() > 1 && folderPath.endsWith(u'/'))
        folderPath.chop(1);
    const MovementFolderName folder = parseMovementFolderName(QFileInfo(folderPath).fileName());
    _movementIndex = folder.movementIndex;
    _scoreName = folder.scoreName;
    _selectedFolderPath = folderPath;
    _isAnalysing = true;
    emit changed();

    // Listing a folder tree can take a while on a network drive; it runs off the screen's thread.
    // The future is named: g++ 12 destroys a temporary inside a co_await expression twice, and
    // the lambda's copy of the path would free the text the state still holds.
    QFuture<Result<FolderAnalysis>> analysing
        = runInBackground([folderPath, folder] { return analyzeFolderStructure(folderPath, folder); });
    const Result<FolderAnalysis> analysis = co_await analysing;
    // The flag is tested first because the generation is a member. If folder A starts as
    // generation 1 and B as 2, A's late result finds 1 != 2 and is dropped, leaving the busy flag
    // to B.
    if (!*alive || generation != _analysisGeneration)
        co_return;
    _isAnalysing = false;
    if (analysis) {
        _imagesFound = analysis->imagesFound;
        _sectionInfos = analysis->sectionInfos;
    } else {
        _notify(QStringLiteral("Error analysing folder: ") + analysis.error(), Notice::failure);
    }
    emit changed();
}

void AuthoringState::resetData()
{
    // An analysis still running now finds a newer generation and returns without touching the
    // state, which is why _isAnalysing has to be cleared here.
    ++_analysisGeneration;
    _selectedFolderPath.reset();
    _scoreName.reset();
    _movementIndex.reset();
    _imagesFound = 0;
    _sectionInfos.clear();
    _isAnalysing = false;
    _movementTitle = defaultMovementTitle;
    emit changed();
}

void AuthoringState::setMovementTitle(const QString& title)
{
    // An equal value emits nothing, so a listener that writes the shown title back on changed()
    // doesn't start a loop.
    if (_movementTitle == title)
        return;
    _movementTitle = title;
    emit changed();
}

void AuthoringState::setSelectedScoreId(const QString& id)
{
    // An unset optional equals no string, so even an empty first id is stored, and canUpdate()
    // then counts it as a chosen score.
    if (_selectedScoreId == id)
        return;
    _selectedScoreId = id;
    emit changed();
}

void AuthoringState::setPublishImmediately(bool publish)
{
    if (_publishImmediately == publish)
        return;
    _publishImmediately = publish;
    emit changed();
}

std::optional<QString> AuthoringState::jsonPreview()
{
    if (!_selectedFolderPath)
        return std::nullopt;
    // Built by the same two calls as in exportJson, so the preview shows the text an export of the
    // same state would write.
    const Result<QList<Json>> records = createSectionsStructure(_selectedFolderPath, _movementIndex, _sectionInfos);
    if (!records) {
        _notify(QStringLiteral("Error creating JSON preview: ") + records.error(), Notice::failure);
        return std::nullopt;
    }
    return sectionsJsonText(*records);
}

QCoro::Task<void> AuthoringState::exportJson()
{
    if (!_selectedFolderPath)
        co_return;
    const auto alive = _alive;
    const Result<QList<Json>> records = createSectionsStructure(_selectedFolderPath, _movementIndex, _sectionInfos);
    if (!records) {
        _notify(QStringLiteral("Error creating JSON: ") + records.error(), Notice::failure);
        co_return;
    }
    // The background work gets local copies, so a reset or a new pick during the write can't
    // change the folder or text it uses.
    const QString folder = *_selectedFolderPath;
    const QString text = sectionsJsonText(*records);
    // Named for the same reason as in pickFolder.
    QFuture<Result<void>> writing = runInBackground([folder, text] { return writeSectionsJson(folder, text); });
    const Result<void> written = co_await writing;
    if (!*alive)
        co_return;
    if (written)
        _notify(QStringLiteral("JSON file created successfully"), Notice::success);
    else
        _notify(QStringLiteral("Error creating JSON: ") + written.error(), Notice::failure);
}

QCoro::Task<void> AuthoringState::updateScore()
{
    // Nothing suspends between this test and setting _isUpdating, so a second call during a write
    // returns here.
    if (!canUpdate())
        co_return;
    const auto alive = _alive;
    _isUpdating = true;
    emit changed();

    // The records are made before anything is written, so that a folder that cannot give them
    // leaves no empty movement behind in the draft.
    const Result<QList<Json>> records = createSectionsStructure(_selectedFolderPath, _movementIndex, _sectionInfos);
    Result<QString> outcome = fail(records.error());
    if (records) {
        const Result<int> index = parseWholeNumber(*_movementIndex);
        // An index that isn't a whole number becomes the outcome instead of an early return, so
        // the shared ending still reports it and clears _isUpdating.
        if (!index) {
            outcome = fail(QStringLiteral("Movement index %1").arg(index.error()));
        } else {
            NewMovement movement {
                .scoreId = *_selectedScoreId,
                .movementIndex = *index,
                .title = _movementTitle,
                .sections = *records,
                .publish = _publishImmediately,
            };
            MovementWriteEvents events;
            // These callbacks run before the check that follows the await, so each one tests the
            // flag itself before using this object.
            events.movementCreated = [this, alive](const QString&) {
                if (*alive)
                    _notify(QStringLiteral("Movement created successfully"), Notice::success);
            };
            events.progress = [this, alive](const QString& text, std::optional<double> fraction) {
                if (*alive)
                    _setProgress(text, fraction);
            };
            outcome = co_await writeNewMovement(_sanity, std::move(movement), std::move(events));
        }
    }
    if (!*alive)
        co_return;
    if (outcome) {
        _notify(QStringLiteral("Score updated successfully"), Notice::success);
        // The reload isn't awaited, so the update ends and the screen is released without waiting
        // for the new list.
        startDetached(_library.getLibrary(), QStringLiteral("reloading the library after a write"));
    } else {
        qCWarning(lcAuthoringState).noquote() << outcome.error();
        _notify(outcome.error(), Notice::failure);
    }
    _isUpdating = false;
    emit changed();
}

void AuthoringState::_setProgress(const QString& message, std::optional<double> value)
{
    // Both parts are replaced together: a step without a fraction clears the previous one, so an
    // old value never stands beside a new message.
    _progressMessage = message;
    _progressValue = value;
    emit changed();
}

void AuthoringState::_notify(const QString& text, Notice kind)
{
    emit notice(text, kind);
}

} // namespace quorvel
