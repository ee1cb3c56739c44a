#pragma once
// The save and load actions behind the session screens, without their widgets: they tie the
// session store to the playback engine, the score holder and the library, and give the text the
// screen shows when they end.
#include "models/result.h"
#include "models/session_type.h"
#include "models/user_session.h"

#include <QCoroTask>
#include <QString>

namespace quorvel {

class LibraryProvider;
class PersistentDataController;
class PlaylistProvider;
class PreferenceStore;
class ScoreProvider;

struct SessionActionContext {
    PersistentDataController& storage;
    ScoreProvider& scores;
    LibraryProvider& library;
    PlaylistProvider& playlist;
    PreferenceStore& preferences;
};

// Saves the engine's playlist under the name and type; the error names what failed (a playlist
// without a score among them).
QCoro::Task<Result<void>> saveCurrentSession(SessionActionContext context, QString name, SessionType type);

// Loads a listed session into the engine and gives "Session loaded successfully, " and its
// name. A session that yields nothing ends the engine's loading state and gives the reason as
// "Failed to load session: " and the reason, which the engine also shows as its error.
QCoro::Task<Result<QString>> loadSavedSession(SessionActionContext context, UserSession session);

} // namespace quorvel
