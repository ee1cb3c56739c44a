#pragma once
// One saved session (UserSession): the practice settings of a playlist under a name, with the
// text of its session file and the rule that names that file after the name and the minute
// of saving.
#include "models/json_reader.h"
#include "models/score_user_prefs.h"
#include "models/session_type.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvel {

struct UserSession {
    // As typed by the user.
    QString name;
    // When the session was saved, in local time.
    QDateTime timestamp;
    QString scoreId;
    SessionType type = SessionType::practice;
    // One entry per playlist section, in playlist order; the layers of each carry the mixer's
    // levels when it was saved.
    QList<SectionPrefs> sections;
    // Whether the stems were heard instead of the full mix; none in files written before the
    // switch was kept, which leave it as it is.
    std::optional<bool> layersEnabled = {};
    // The name of the file the session was listed from; empty for a session not read from one.
    // A session is loaded and deleted by it, whatever stem its name and time would give now.
    QString file = {};

    // "name", "timestamp" and "scoreId" must be texts and "sections" an array; a "type" that
    // is missing or names no kind reads as practice.
    static Result<UserSession> fromJson(const Json& json);
    static UserSession read(const Json& json, const QString& path);
    // "name", "timestamp", "scoreId", "type", "sections", "layersEnabled" in this order; the
    // last only when known.
    Json toJson() const;

    // The stem of this session's file (see sessionFileStem).
    QString stem() const;
    // The name as a list shows it: at most 120 characters, a longer one cut with "…".
    QString shownName() const;

    // The same session, from whichever file it was read.
    bool operator==(const UserSession& other) const;
};

// The stem of a session file: name + "_" + the timestamp as "MMM d, yyyy HH:mm" in local time
// with English month names, every slash, backslash, <, >, colon, double quote, |, ?, * and
// white space replaced by "_". Month names never follow the user's locale: a different locale
// would rename the files and so lose the sessions saved before.
QString sessionFileStem(const QString& name, const QDateTime& timestamp);
// "<type>_<stem>.json".
QString sessionFileName(SessionType type, const QString& stem);

// Local time without zone, always with milliseconds: "2024-05-06T14:03:00.250".
QString formatSessionTimestamp(const QDateTime& timestamp);
// Accepts fractions of any length (kept to the millisecond) and a text with or without zone;
// a time with a zone is converted to local time. Absent when the text is no such date-time.
std::optional<QDateTime> parseSessionTimestamp(const QString& text);

// Fails with "invalid JSON: …" or with the path of the offending key.
Result<UserSession> parseUserSession(const QByteArray& text);
// The compact UTF-8 text of the session file.
QByteArray userSessionText(const UserSession& session);

} // namespace quorvel
