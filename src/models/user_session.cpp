/*
 * Turns session JSON into a UserSession and back, and derives the name of a session's file. Text
 * goes from parseUserSession through fromJson to read, which throws on a bad key while the outer
 * two give a Result. The file stem is built from the name and the minute of the timestamp, so a
 * change to how times are parsed, formatted or converted to local time can change the name a
 * session's file gets.
 */
#include "models/user_session.h"

#include "models/json_writer.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace quorvel {

Result<UserSession> UserSession::fromJson(const Json& json)
{
    // The empty path stands for the root of the document; read extends it to name the key that
    // failed.
    return readJson([&] { return read(json, {}); });
}

// Leaves file empty, because the JSON does not hold it; whoever lists sessions from files has to
// fill it in.
UserSession UserSession::read(const Json& json, const QString& path)
{
    const JsonObject object(json, path);
    UserSession session;
    session.name = object.text("name");
    const QString timestamp = object.text("timestamp");
    const std::optional<QDateTime> time = parseSessionTimestamp(timestamp);
    if (!time)
        throw JsonError(object.pathOf("timestamp"), QStringLiteral("expected ISO-8601 date-time"));
    session.timestamp = *time;
    session.scoreId = object.text("scoreId");
    // The kind is read leniently: files of an unknown kind still list, as practice sessions.
    const Json* type = object.find("type");
    if (type && type->is_string())
        session.type = sessionTypeFromName(QString::fromStdString(type->get<std::string>())).value_or(SessionType::practice);
    session.sections = object.list("sections", SectionPrefs::read);
    session.layersEnabled = object.optionalBoolean("layersEnabled");
    return session;
}

Json UserSession::toJson() const
{
    Json out = Json::object();
    out["name"] = toJsonValue(name);
    out["timestamp"] = toJsonValue(formatSessionTimestamp(timestamp));
    out["scoreId"] = toJsonValue(scoreId);
    out["type"] = toJsonValue(sessionTypeName(type));
    Json list = Json::array();
    for (const SectionPrefs& prefs : sections)
        list.push_back(prefs.toJson());
    out["sections"] = std::move(list);
    // Left out when unknown, so a file without the key still lacks it after being read and written
    // again.
    if (layersEnabled)
        out["layersEnabled"] = *layersEnabled;
    return out;
}

QString UserSession::stem() const
{
    return sessionFileStem(name, timestamp);
}

QString UserSession::shownName() const
{
    constexpr qsizetype kLongest = 120;
    // The ellipsis takes one of the 120 places: a name of 121 keeps its first 119.
    return name.size() <= kLongest ? name : name.left(kLongest - 1) + QStringLiteral("…");
}

bool UserSession::operator==(const UserSession& other) const
{
    return name == other.name && timestamp == other.timestamp && scoreId == other.scoreId && type == other.type
        && sections == other.sections;
}

QString sessionFileStem(const QString& name, const QDateTime& timestamp)
{
    // Unicode white space counts too, so a non-breaking space typed in a name never reaches a
    // file name.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\<>:"|?*\s])"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QString minute = QLocale::c().toString(timestamp.toLocalTime(), QStringLiteral("MMM d, yyyy HH:mm"));
    QString stem = name + QStringLiteral("_") + minute;
    // "Scales" saved on 6 May 2024 at 14:03 gives "Scales_May_6,_2024_14_03"; the comma is not in
    // the set and stays.
    stem.replace(unsafe, QStringLiteral("_"));
    return stem;
}

QString sessionFileName(SessionType type, const QString& stem)
{
    return sessionTypeName(type) + QStringLiteral("_") + stem + QStringLiteral(".json");
}

// No zone is written, so a file read later under another time zone still shows the clock time of
// saving.
QString formatSessionTimestamp(const QDateTime& timestamp)
{
    return QLocale::c().toString(timestamp.toLocalTime(), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseSessionTimestamp(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 a "Z", and 9 to 11 the sign,
    // hours and minutes of an offset. Adding a group shifts the numbers used below.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(?:([Zz])|([+-])(\d{2}):?(\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A group that took no part in the match is empty and converts to 0, so missing seconds or
    // offset minutes count as zero.
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    // Only milliseconds are kept; further digits are dropped, not rounded, so a time never
    // moves into the next second (or minute, which would change the file's stem).
    const QString fraction = match.captured(7);
    // Padding comes before the cut: "5" becomes "500", and "1239" becomes "123900" and then 123
    // ms.
    const int ms = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!match.captured(8).isEmpty())
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (!match.captured(9).isEmpty()) {
        // The offset is in seconds east of UTC: "-05:30" gives (5 * 60 + 30) * 60 * -1 = -19800.
        const int offset = (number(10) * 60 + number(11)) * 60 * (match.captured(9) == u"-" ? -1 : 1);
        return QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    }
    const QDateTime local(date, time);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

Result<UserSession> parseUserSession(const QByteArray& text)
{
    const Result<Json> json = parseJsonText(text);
    if (!json)
        return fail(json.error());
    return UserSession::fromJson(*json);
}

QByteArray userSessionText(const UserSession& session)
{
    return compactJson(session.toJson());
}

} // namespace quorvel
