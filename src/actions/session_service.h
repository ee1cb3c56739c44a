#pragma once
// The session store: saves the settings of a playlist as one file per session in the session
// directory, lists and deletes those files, and turns a stored session back into the movements
// and score the playback engine builds its playlist from. It keeps nothing between calls; the
// files are its only state. It lives with the actions because it spans holders: it opens
// scores through the score holder and clears the playback holder's changed-session flag.
#include "controllers/persistent_data_controller.h"
#include "models/movement.h"
#include "models/result.h"
#include "models/score.h"
#include "models/score_user_prefs.h"
#include "models/section.h"
#include "models/session_type.h"
#include "models/user_session.h"
#include "providers/playlist/session_layers.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

class PlaylistProvider;
class PreferenceStore;
class ScoreProvider;

// A stored session made ready for the playback engine: the movements that hold its sections
// (each with only those sections, carrying the session's settings), the score around them, and
// its layer switch and mixer levels.
struct LoadedSession {
    QList<Movement> movements;
    Score score;
    SessionLayers layers;
    // What of the stored settings did not fit the score and was left out, in words for the
    // screen (a tempo the section no longer offers, say).
    QStringList notes;
};

// The section preferences of a stored session, the score they belong to and its layer switch.
struct StoredSessionPrefs {
    QList<SectionPrefs> prefs;
    QString scoreId;
    std::optional<bool> layersEnabled;
};

class SessionService {
public:
    // The time a session is saved at, in local time.
    using Clock = std::function<QDateTime()>;

    // Without a clock, sessions are stamped with the current local time.
    SessionService(PersistentDataController& storage, ScoreProvider& scores, PreferenceStore& preferences,
                   Clock clock = {});

    // Every readable session file, newest first, each with the file it was read from.
    // Unreadable files are skipped with a log line. The files are read on the background pool,
    // so that a folder of thousands of sessions never holds the window.
    QCoro::Task<QList<UserSession>> getSessions();

    // Saves the playlist's settings under name and type, replacing the session of the same name
    // and type, and clears the engine's changed-session flag. The error names what failed.
    QCoro::Task<Result<void>> saveSession(QString name, QString scoreId, SessionType type, QList<Section> sections,
                                          PlaylistProvider& engine);

    // The movements and score of a stored session; nothing when the file is missing or invalid
    // or its score cannot be opened (the reason is logged).
    QCoro::Task<std::optional<LoadedSession>> loadSession(QString stem, SessionType type);
    // The same load, giving the reason when nothing could be loaded, in words for the screens.
    QCoro::Task<Result<LoadedSession>> openSession(QString stem, SessionType type);
    // The load of a listed session, from the file it was listed from.
    QCoro::Task<Result<LoadedSession>> openSession(UserSession listed);

    // The stored preferences with their score identifier, or the error text the user is shown.
    QCoro::Task<Result<StoredSessionPrefs>> readSessionPrefs(QString stem, SessionType type);

    // Removes the session's file when it exists.
    QCoro::Task<Result<void>> deleteSession(QString stem, SessionType type);
    // Removes the file a listed session was listed from.
    QCoro::Task<Result<void>> deleteSession(UserSession listed);

    // The path of the session file of this stem and type. A stem that would leave the session
    // directory is refused.
    Result<QString> sessionFile(const QString& stem, SessionType type) const;
    Result<QString> sessionDirectoryPath() const;
    // The file of a listed session: the one it was listed from, else the one its stem names.
    Result<QString> sessionFile(const UserSession& session) const;

private:
    QCoro::Task<Result<StoredSessionPrefs>> _readPrefsAt(QString path, QString label);
    QCoro::Task<Result<LoadedSession>> _open(Result<StoredSessionPrefs> stored, QString stem);
    QCoro::Task<Result<void>> _remove(Result<QString> path);

    PersistentDataController& _storage;
    ScoreProvider& _scores;
    PreferenceStore& _preferences;
    Clock _clock;
};

} // namespace quorvel
