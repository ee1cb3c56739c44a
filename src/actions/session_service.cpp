#include "actions/session_service.h"

#include "controllers/atomic_file.h"
#include "models/path_names.h"
#include "platform/preference_store.h"
#include "providers/playlist/playlist_provider.h"
#include "providers/score_provider.h"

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
    std::optional<QList<Layer>> layers;
    if (section.layers && !section.layers->isEmpty()) {
        layers.emplace();
        for (const QString& name : *section.layers) {
            const auto level = std::find_if(levels.cbegin(), levels.cend(), [&](const Layer& layer) { return layer.layerName == name; });
            layers->append(Layer { name, level != levels.cend() ? level->volume : 1.0 });
        }
    }
    return SectionPrefs::fromSection(section, std::move(layers));
}

// The mixer levels a session was saved with: those of its first section that has layers.
QList<Layer> sessionLevels(const QList<SectionPrefs>& sections)
{
    for (const SectionPrefs& prefs : sections) {
        if (prefs.layers && !prefs.layers->isEmpty())
            return *prefs.layers;
    }
    return {};
}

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
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes)
        return fail(bytes.error());
    return parseUserSession(*bytes);
}

} // namespace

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
    if (!isSafePathComponent(fileName)) {
        qCWarning(lcSessions).noquote() << "refused session stem as a file name:" << stem;
        return fail(QStringLiteral("session %1 cannot name a file").arg(stem));
    }
    const Result<QString> directory = sessionDirectoryPath();
    if (!directory)
        return directory;
    return *directory + QStringLiteral("/") + fileName;
}

QCoro::Task<QList<UserSession>> SessionService::getSessions()
{
    QList<UserSession> sessions;
    const Result<QString> directory = sessionDirectoryPath();
    if (!directory || !QFileInfo(*directory).isDir()) {
        if (!directory)
            qCWarning(lcSessions).noquote() << "session directory unavailable:" << directory.error();
        co_return sessions;
    }
    const QFileInfoList entries = QDir(*directory).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.filePath();
        if (!path.endsWith(QStringLiteral(".json")))
            continue;
        Result<UserSession> session = readSessionFile(path);
        if (!session) {
            qCWarning(lcSessions).noquote() << "Error reading session file: " + path + ": " + session.error();
            continue;
        }
        sessions.append(std::move(session).value());
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const UserSession& a, const UserSession& b) { return a.timestamp > b.timestamp; });
    co_return sessions;
}

QCoro::Task<Result<void>> SessionService::saveSession(QString name, QString scoreId, SessionType type,
                                                      QList<Section> sections, PlaylistProvider& engine)
{
    const QList<UserSession> existing = co_await getSessions();

    UserSession session { name, _clock(), scoreId, type, {}, engine.mixer().layersEnabled() };
    session.sections.reserve(sections.size());
    const QList<Layer> levels = engine.mixer().globalLayerPlayerPool().layers;
    for (const Section& section : std::as_const(sections))
        session.sections.append(prefsOf(section, levels));
    const QString stem = session.stem();

    const Result<QString> path = sessionFile(stem, type);
    Result<void> written = path ? writeFileAtomically(*path, userSessionText(session)) : Result<void>(fail(path.error()));
    if (!written) {
        qCWarning(lcSessions).noquote() << "Error saving session: " + written.error();
        co_return written;
    }

    // The session saved before under this name and type is removed only now that the new one
    // is on disk, so a failed save never loses it. Saved within the same minute, it had the
    // same file, which the write has already replaced.
    for (const UserSession& old : existing) {
        if (old.name != name || old.type != type)
            continue;
        const QString oldStem = old.stem();
        if (oldStem == stem)
            continue;
        if (const Result<void> removed = co_await deleteSession(oldStem, type); !removed)
            qCWarning(lcSessions).noquote() << "replaced session file not removed:" << removed.error();
    }

    engine.settings().setSessionChanged(false);
    _preferences.setText(PreferenceKeys::sessionName, stem);
    qCInfo(lcSessions).noquote() << "Session saved successfully: " + stem;
    co_return Result<void>();
}

QCoro::Task<Result<StoredSessionPrefs>> SessionService::readSessionPrefs(QString stem, SessionType type)
{
    const Result<QString> path = sessionFile(stem, type);
    if (!path)
        co_return fail(QStringLiteral("Failed to read session: ") + path.error());
    qCInfo(lcSessions).noquote() << "Session file: " + *path;
    if (!QFileInfo::exists(*path))
        co_return fail(QStringLiteral("Session file not found: ") + stem);

    Result<UserSession> session = readSessionFile(*path);
    if (!session) {
        qCWarning(lcSessions).noquote() << "Error reading session file: " + stem + ": " + session.error();
        co_return fail(QStringLiteral("Failed to read session: ") + session.error());
    }
    if (session->sections.isEmpty())
        co_return fail(QStringLiteral("No section preferences found in session"));
    const bool invalid = std::any_of(session->sections.cbegin(), session->sections.cend(), [](const SectionPrefs& prefs) {
        return prefs.sectionKey.isEmpty() || prefs.defaultTempo < 1;
    });
    if (invalid)
        co_return fail(QStringLiteral("Invalid section preferences found"));
    co_return StoredSessionPrefs { std::move(session->sections), session->scoreId, session->layersEnabled };
}

QCoro::Task<std::optional<LoadedSession>> SessionService::loadSession(QString stem, SessionType type)
{
    Result<LoadedSession> opened = co_await openSession(stem, type);
    if (!opened)
        co_return std::nullopt;
    co_return std::move(*opened);
}

QCoro::Task<Result<LoadedSession>> SessionService::openSession(QString stem, SessionType type)
{
    const Result<StoredSessionPrefs> stored = co_await readSessionPrefs(stem, type);
    if (!stored || stored->scoreId.isEmpty()) {
        const QString reason = stored ? QStringLiteral("the session names no score") : stored.error();
        qCWarning(lcSessions).noquote() << "Error loading session: " + reason;
        co_return fail(reason);
    }
    const QString scoreId = stored->scoreId;
    const std::optional<Score> opened = co_await _scores.getScore(scoreId);
    if (!opened) {
        qCWarning(lcSessions).noquote() << "Score not found: " + scoreId;
        co_return fail(QStringLiteral("Score not found: ") + scoreId);
    }

    // The score's own sections are copied with the session's settings; the default tempo stays
    // the score's, and preferences of sections the score no longer has are ignored.
    std::map<QString, const Section*> scoreSections;
    for (const Movement& movement : opened->setupMovements) {
        for (const Section& section : movement.setupSections)
            scoreSections.emplace(section.key, &section);
    }
    std::map<QString, Section> copies;
    for (const SectionPrefs& prefs : stored->prefs) {
        const auto found = scoreSections.find(prefs.sectionKey);
        if (found == scoreSections.end())
            continue;
        Section copy = found->second->withSettings(settingsOf(prefs));
        // A ladder between tempos the section no longer has cannot climb.
        if (copy.ladder && !copy.ladder->fits(copy.tempoRange))
            copy.ladder.reset();
        copies.insert_or_assign(prefs.sectionKey, std::move(copy));
    }

    QList<Movement> movements;
    for (const Movement& movement : opened->setupMovements) {
        QList<Section> sections;
        for (const Section& section : movement.setupSections) {
            const auto copy = copies.find(section.key);
            if (copy != copies.end())
                sections.append(copy->second);
        }
        if (sections.isEmpty())
            continue;
        Movement kept = movement;
        kept.setupSections = std::move(sections);
        movements.append(std::move(kept));
    }

    Score score = Score::setUp(*opened, movements, opened->audioFormat);
    score.movements = opened->movements;

    _preferences.setText(PreferenceKeys::sessionName, stem);
    co_return LoadedSession { std::move(movements), std::move(score), SessionLayers { stored->layersEnabled, sessionLevels(stored->prefs) } };
}

QCoro::Task<Result<void>> SessionService::deleteSession(QString stem, SessionType type)
{
    const Result<QString> path = sessionFile(stem, type);
    if (!path)
        co_return fail(path.error());
    if (QFileInfo::exists(*path) && !QFile::remove(*path))
        co_return fail(QStringLiteral("session file %1 could not be removed").arg(*path));
    co_return Result<void>();
}

} // namespace quorvel
