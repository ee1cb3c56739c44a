/*
 * Stores a playlist's section settings as session files and rebuilds movements and a score from
 * them. Saving lists the existing sessions, writes the new file and only then removes the ones it
 * replaces. Each way of loading resolves a path, reads and checks the preferences, and ends in
 * _open, which lays them over the sections of the freshly opened score. Folder listing, session
 * reading and writing run on background workers, while the coroutines themselves use the service's
 * references after each wait, so the service must outlive its running tasks. Failures travel as
 * Result values, and _open turns stored error texts into wording for the screen.
 */
#include "actions/session_service.h"

#include "controllers/atomic_file.h"
#include "platform/background_work.h"
#include "platform/bounded_file.h"
#include "models/path_names.h"
#include "platform/preference_store.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <map>

namespace quorvel {

Q_LOGGING_CATEGORY(lcSessions, "quorvel.sessions")

namespace {

// A section's layers, each at the mixer's level of its group (1.0 for a group the mixer lacks),
// so that a session brings the levels it was saved with back.
SectionPrefs prefsOf(const Section& section, const QList<Layer>& levels)
{
    // Stays unset for a section without layers or with an empty list, so the two cases are stored
    // alike.
    std::optional<QList<Layer>> layers;
    if (section.layers && !section.layers->isEmpty()) {
        layers.emplace();
        for (const QString& name : *section.layers) {
            // With mixer levels of 0.5 for group A and none for B, a section using A and B is
            // stored with A at 0.5 and B at 1.0.
            const auto level = std::find_if(levels.cbegin(), levels.cend(), [&](const Layer& layer) { return layer.layerName == name; });
            layers->append(Layer { name, level != levels.cend() ? level->volume : 1.0 });
        }
    }
    return SectionPrefs::fromSection(section, std::move(layers));
}

// The mixer levels a session was saved with: those of its first section that has layers.
QList<Layer> sessionLevels(const QList<SectionPrefs>& sections)
{
    // One section is enough because prefsOf takes every section's levels from the same mixer list.
    // The result is empty when no section has layers.
    for (const SectionPrefs& prefs : sections) {
        if (prefs.layers && !prefs.layers->isEmpty())
            return *prefs.layers;
    }
    return {};
}

// The way back from prefsOf, but with the layer names only: the volumes are not a section setting
// and reach the engine separately, through sessionLevels.
SectionUserSettings settingsOf(const SectionPrefs& prefs)
{
    std::optional<QStringList> layers;
    if (prefs.layers && !prefs.layers->isEmpty()) {
        layers.emplace();
        for (const Layer& layer : *prefs.layers)
            layers->append(layer.layerName);
    }
    return SectionUserSettings { prefs.userTempo, prefs.userLayerTempo, prefs.autoContinue, prefs.sectionVolume,
                             prefs.skipped, prefs.looped, std::move(layers), prefs.ladder };
}

Result<UserSession> readSessionFile(const QString& path)
{
    // A failed read and a failed parse both come back as an error, so callers need only one check.
    const Result<QByteArray> bytes = readBoundedFile(path, FileKind::session).result();
    if (!bytes)
        return fail(bytes.error());
    return parseUserSession(*bytes);
}

// Every session file of the folder, read on a worker: a folder of thousands is seconds of reading.
QList<UserSession> readSessionFolder(const QString& directory)
{
    QList<UserSession> sessions;
    QDir folder(directory);
    // Hidden files are asked for explicitly because QDir leaves them out otherwise. Sorting here
    // would be wasted, as the list is ordered by timestamp below.
    folder.setFilter(QDir::Files | QDir::Hidden);
    folder.setSorting(QDir::NoSort);
    folder.setNameFilters({ QStringLiteral("*.json") });
    const QStringList names = folder.entryList();
    sessions.reserve(names.size());
    for (const QString& name : names) {
        const QString path = directory + u'/' + name;
        Result<UserSession> session = readSessionFile(path);
        // One unreadable file costs only its own entry, not the whole list.
        if (!session) {
            qCWarning(lcSessions).noquote() << "Error reading session file: " + path + ": " + session.error();
            continue;
        }
        // Remembering the real file name lets a listed session be opened or deleted from that very
        // file, even when its stem would lead to another name.
        session->file = name;
        sessions.append(std::move(session).value());
    }
    // Newest first; sessions with equal timestamps keep the order in which the folder listed them.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const UserSession& a, const UserSession& b) { return a.timestamp > b.timestamp; });
    return sessions;
}

} // namespace

// An empty clock is replaced here, so _clock can be called without a check. The storage, scores
// and preferences are held by reference and must outlive the service.
SessionService::SessionService(PersistentDataController& storage, ScoreProvider& scores, PreferenceStore& preferences,
                               Clock clock)
    : _storage(storage), _scores(scores), _preferences(preferences),
      _clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
}

Result<QString> SessionService::sessionDirectoryPath() const
{
    return _storage.sessionDirectory();
}

Result<QString> SessionService::sessionFile(const QString& stem, SessionType type) const
{
    const QString fileName = sessionFileName(type, stem);
    // The finished file name is checked, not the bare stem, because it is what gets joined to the
    // directory.
    if (!isSafePathComponent(fileName)) {
        qCWarning(lcSessions).noquote() << "refused session stem as a file name:" << stem;
        return fail(QStringLiteral("session %1 cannot name a file").arg(stem));
    }
    const Result<QString> directory = sessionDirectoryPath();
    if (!directory)
        return directory;
    return *directory + QStringLiteral("/") + fileName;
}

Result<QString> SessionService::sessionFile(const UserSession& session) const
{
    if (session.file.isEmpty())
        return sessionFile(session.stem(), session.type);
    // A listed name is joined to the directory as it stands, so it has to pass the same check as a
    // built one. The required ".json" ending is also what allows openSession to cut five
    // characters off the name.
    if (!isSafePathComponent(session.file) || !session.file.endsWith(QStringLiteral(".json"))) {
        qCWarning(lcSessions).noquote() << "refused listed session file name:" << session.file;
        return fail(QStringLiteral("session file %1 cannot be read").arg(session.file));
    }
    const Result<QString> directory = sessionDirectoryPath();
    if (!directory)
        return directory;
    return *directory + QStringLiteral("/") + session.file;
}

QCoro::Task<QList<UserSession>> SessionService::getSessions()
{
    const Result<QString> directory = sessionDirectoryPath();
    // A directory that is not there yet simply means no sessions; only a failure to work out its
    // path is logged.
    if (!directory || !QFileInfo(*directory).isDir()) {
        if (!directory)
            qCWarning(lcSessions).noquote() << "session directory unavailable:" << directory.error();
        co_return QList<UserSession>();
    }
    // The worker gets its own copy of the path and does not touch the service.
    QFuture<QList<UserSession>> reading = runInBackground([path = *directory] { return readSessionFolder(path); });
    co_return co_await reading;
}

// The values are taken by copy because the caller's originals could change or vanish while the
// coroutine is suspended. The engine is a reference, used up to the last step, and must live until
// the task ends.
QCoro::Task<Result<void>> SessionService::saveSession(QString name, QString scoreId, SessionType type,
                                                      QList<Section> sections, PlaylistProvider& engine)
{
    // Listed before the write, so the list holds what stood in the folder beforehand and serves as
    // the candidates for removal.
    const QList<UserSession> existing = co_await getSessions();

    UserSession session { name, _clock(), scoreId, type, {}, engine.mixer().layersEnabled() };
    session.sections.reserve(sections.size());
    const QList<Layer> levels = engine.mixer().globalLayerPlayerPool().layers;
    for (const Section& section : std::as_const(sections))
        session.sections.append(prefsOf(section, levels));
    const QString stem = session.stem();

    const Result<QString> path = sessionFile(stem, type);
    // A refused path is put into the same result as a failed write, so both are logged and
    // returned in one place below.
    Result<void> written = path ? Result<void>() : Result<void>(fail(path.error()));
    if (path) {
        // Written and synced, with its folder, on a worker.
        QFuture<Result<void>> writing = runInBackground([target = *path, text = userSessionText(session)] {
            return writeFileAtomically(target, text);
        });
        written = co_await writing;
    }
    if (!written) {
        qCWarning(lcSessions).noquote() << "Error saving session: " + written.error();
        co_return written;
    }

    // The session saved before under this name and type is removed only now that the new one
    // is on disk, so a failed save never loses it. Saved within the same minute, it had the
    // same file, which the write has already replaced.
    for (const UserSession& old : existing) {
        // Both name and type must match, so sessions of the same name but another type stay.
        // Several older matches are all removed, not just the newest.
        if (old.name != name || old.type != type)
            continue;
        const Result<QString> oldPath = sessionFile(old);
        // Without the path comparison the loop would delete the file that was just written.
        if (!oldPath || *oldPath == *path)
            continue;
        // The new session is already stored, so a leftover old file is only logged and does not
        // turn the save into a failure.
        if (const Result<void> removed = co_await _remove(oldPath); !removed)
            qCWarning(lcSessions).noquote() << "replaced session file not removed:" << removed.error();
    }

    // Reached only after a successful write; a failed save returns earlier and leaves the changed
    // flag and the remembered session as they were.
    engine.setSessionChanged(false);
    _preferences.setText(PreferenceKeys::sessionName, stem);
    qCInfo(lcSessions).noquote() << "Session saved successfully: " + stem;
    co_return Result<void>();
}

QCoro::Task<Result<StoredSessionPrefs>> SessionService::readSessionPrefs(QString stem, SessionType type)
{
    const Result<QString> path = sessionFile(stem, type);
    if (!path)
        co_return fail(QStringLiteral("Failed to read session: ") + path.error());
    co_return co_await _readPrefsAt(*path, stem);
}

// The label only serves the messages; the file is chosen by the path alone. loadFailureReason
// recognises the error texts given here by how they begin, so a change of wording has to be made
// in both places.
QCoro::Task<Result<StoredSessionPrefs>> SessionService::_readPrefsAt(QString path, QString label)
{
    qCInfo(lcSessions).noquote() << "Session file: " + path;
    if (!QFileInfo::exists(path))
        co_return fail(QStringLiteral("Session file not found: ") + label);

    QFuture<Result<UserSession>> reading = runInBackground([path] { return readSessionFile(path); });
    Result<UserSession> session = co_await reading;
    if (!session) {
        qCWarning(lcSessions).noquote() << "Error reading session file: " + label + ": " + session.error();
        co_return fail(QStringLiteral("Failed to read session: ") + session.error());
    }
    if (session->sections.isEmpty())
        co_return fail(QStringLiteral("No section preferences found in session"));
    // One section with an empty key or a default tempo below 1 refuses the whole session, so no
    // partly valid session is loaded.
    const bool invalid = std::any_of(session->sections.cbegin(), session->sections.cend(), [](const SectionPrefs& prefs) {
        return prefs.sectionKey.isEmpty() || prefs.defaultTempo < 1;
    });
    if (invalid)
        co_return fail(QStringLiteral("Invalid section preferences found"));
    co_return StoredSessionPrefs { std::move(session->sections), session->scoreId, session->layersEnabled };
}

QCoro::Task<std::optional<LoadedSession>> SessionService::loadSession(QString stem, SessionType type)
{
    // The reason is dropped here because _open has already logged it.
    Result<LoadedSession> opened = co_await openSession(stem, type);
    if (!opened)
        co_return std::nullopt;
    co_return std::move(*opened);
}

namespace {

// What a musician reads when a stored session cannot be loaded; the store's own text, which
// may name files, goes to the log.
QString loadFailureReason(const QString& error)
{
    // Matched by prefix because the text may go on with a stem. Whatever is not recognised, such
    // as a refused path or a parse error, gets the general answer at the end.
    if (error.startsWith(QStringLiteral("Session file not found")))
        return QStringLiteral("the session file is no longer there");
    if (error.startsWith(QStringLiteral("No section preferences")))
        return QStringLiteral("it holds no sections");
    if (error.startsWith(QStringLiteral("Invalid section preferences")))
        return QStringLiteral("its sections could not be read");
    return QStringLiteral("the session file could not be read");
}

} // namespace

QCoro::Task<Result<LoadedSession>> SessionService::openSession(QString stem, SessionType type)
{
    Result<StoredSessionPrefs> stored = co_await readSessionPrefs(stem, type);
    co_return co_await _open(std::move(stored), stem);
}

// Works from the file the session was listed from. The stem is everything after the first
// underscore, so a file "a_b_c.json" gives "b_c"; a session without a file uses its own stem.
QCoro::Task<Result<LoadedSession>> SessionService::openSession(UserSession listed)
{
    const Result<QString> path = sessionFile(listed);
    if (!path) {
        // The refusal is wrapped as a failed read and sent through _open, so it is logged and
        // worded like any other load failure.
        Result<StoredSessionPrefs> refused = Error { QStringLiteral("Failed to read session: ") + path.error() };
        co_return co_await _open(std::move(refused), listed.stem());
    }
    // The stem the file stands for: its name without the kind in front and ".json" behind.
    const QString stem = listed.file.isEmpty() ? listed.stem() : listed.file.chopped(5).section(u'_', 1);
    Result<StoredSessionPrefs> stored = co_await _readPrefsAt(*path, stem);
    co_return co_await _open(std::move(stored), stem);
}

QCoro::Task<Result<LoadedSession>> SessionService::_open(Result<StoredSessionPrefs> stored, QString stem)
{
    // Preferences that were read but name no score need their own wording, since loadFailureReason
    // would otherwise report the file as unreadable.
    if (!stored || stored->scoreId.isEmpty()) {
        const QString error = stored ? QStringLiteral("the session names no score") : stored.error();
        qCWarning(lcSessions).noquote() << "Error loading session: " + error;
        co_return fail(stored ? QStringLiteral("it names no score") : loadFailureReason(error));
    }
    const QString scoreId = stored->scoreId;
    const std::optional<Score> opened = co_await _scores.openScore(scoreId);
    if (!opened) {
        qCWarning(lcSessions).noquote() << "Score not found: " + scoreId;
        co_return fail(QStringLiteral("its score could not be opened"));
    }

    // The score's own sections are copied with the session's settings; the default tempo stays
    // the score's, and preferences of sections the score no longer has are ignored.
    std::map<QString, const Section*> scoreSections;
    // The map points into the opened score, which therefore must not be changed while the map is
    // in use. If a key occurs twice, emplace keeps the first section.
    for (const Movement& movement : opened->setupMovements) {
        for (const Section& section : movement.setupSections)
            scoreSections.emplace(section.key, &section);
    }
    std::map<QString, Section> copies;
    QStringList notes;
    for (const SectionPrefs& prefs : stored->prefs) {
        const auto found = scoreSections.find(prefs.sectionKey);
        if (found == scoreSections.end())
            continue;
        const Section& section = *found->second;
        // Settings are fitted to the section as the score has it now, and notes collects what had
        // to be left out.
        Section copy = section.withSettings(section.fitted(settingsOf(prefs), &notes));
        // A ladder between tempos the section no longer has cannot climb.
        if (copy.ladder && !copy.ladder->fits(copy.tempoRange))
            copy.ladder.reset();
        // If the session lists the same section twice, the later preferences win.
        copies.insert_or_assign(prefs.sectionKey, std::move(copy));
    }

    QList<Movement> movements;
    // Walks the score and not the session, so the score's order holds: sections A, B and C with
    // stored preferences for C and A give A, then C. A movement left without sections is dropped.
    for (const Movement& movement : opened->setupMovements) {
        QList<Section> sections;
        for (const Section& section : movement.setupSections) {
            const auto copy = copies.find(section.key);
            if (copy != copies.end())
                sections.append(copy->second);
        }
        if (sections.isEmpty())
            continue;
        // Changes a copy, so the opened score keeps its full movements for the steps below.
        Movement kept = movement;
        kept.setupSections = std::move(sections);
        movements.append(std::move(kept));
    }

    Score score = Score::setUp(*opened, movements, opened->audioFormat);
    // The score gets the opened score's own movement list back, while the reduced movements are
    // returned beside it.
    score.movements = opened->movements;

    // Remembered only once everything has succeeded, so a failed load leaves the earlier session
    // name in place.
    _preferences.setText(PreferenceKeys::sessionName, stem);
    co_return LoadedSession { std::move(movements), std::move(score),
                              SessionLayers { stored->layersEnabled, sessionLevels(stored->prefs) }, std::move(notes) };
}

QCoro::Task<Result<void>> SessionService::deleteSession(QString stem, SessionType type)
{
    co_return co_await _remove(sessionFile(stem, type));
}

QCoro::Task<Result<void>> SessionService::deleteSession(UserSession listed)
{
    co_return co_await _remove(sessionFile(listed));
}

// Takes the path as a Result, so both deletes and the save can pass on a lookup that failed, whose
// error is returned unchanged. A file that is already gone counts as removed.
QCoro::Task<Result<void>> SessionService::_remove(Result<QString> path)
{
    if (!path)
        co_return fail(path.error());
    // exists() follows a link and is false for one whose target is missing, so isSymLink() is
    // needed for such a link to be removed as well.
    const QFileInfo file(*path);
    // A link is removed as a link; what it points to is not ours.
    if ((file.exists() || file.isSymLink()) && !QFile::remove(*path))
        co_return fail(QStringLiteral("session file %1 could not be removed").arg(*path));
    co_return Result<void>();
}

} // namespace quorvel
