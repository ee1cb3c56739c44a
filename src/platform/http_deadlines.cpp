/*
 * Picks the overall time limit for a kind of request and overwrites limits in place from a JSON
 * object, stopping at the first entry it refuses; keys left out keep their current values.
 */
#include "platform/http_deadlines.h"


namespace quorvel {

std::chrono::milliseconds HttpDeadlines::overall(HttpKind kind) const
{
    switch (kind) {
    case HttpKind::query:
        return query;
    case HttpKind::image:
        return image;
    case HttpKind::recording:
        return recording;
    case HttpKind::installer:
        return installer;
    }
    // Reached only by a value outside the enumerators above.
    return query;
}

QString applyRequestDeadlines(const Json& value, HttpDeadlines& deadlines)
{
    if (!value.is_object())
        return QStringLiteral("requestDeadlines: expected an object");
    using Seconds = std::chrono::milliseconds HttpDeadlines::*;
    // Pairs each key with the member it sets, so one loop serves every time limit.
    const std::pair<const char*, Seconds> times[] = {
        { "connectSeconds", &HttpDeadlines::connect },
        { "noProgressSeconds", &HttpDeadlines::noProgress },
        { "rateWindowSeconds", &HttpDeadlines::rateWindow },
        { "querySeconds", &HttpDeadlines::query },
        { "imageSeconds", &HttpDeadlines::image },
        { "recordingSeconds", &HttpDeadlines::recording },
        { "installerSeconds", &HttpDeadlines::installer },
    };
    // A day is far beyond any request; the cap keeps the milliseconds within range.
    constexpr qint64 kLongest = 86'400;
    for (const auto& [key, entry] : value.items()) {
        const QString name = QStringLiteral("requestDeadlines.") + QString::fromStdString(key);
        // Checked before the key is looked up, so 0, 1.5 or "30" gets this message even under an
        // unknown key.
        if (!entry.is_number_integer() || entry.get<qint64>() < 1)
            return name + QStringLiteral(": expected a whole number above 0");
        const qint64 number = entry.get<qint64>();
        // A rate, not a time: it skips the table and the cap in seconds.
        if (key == "minimumBytesPerSecond") {
            deadlines.minimumBytesPerSecond = number;
            continue;
        }
        bool known = false;
        for (const auto& [timeKey, member] : times) {
            if (key != timeKey)
                continue;
            if (number > kLongest)
                return name + QStringLiteral(": at most %1 seconds").arg(kLongest);
            // Converts to milliseconds: 30 is stored as 30'000. Earlier entries stay applied if a
            // later one fails.
            deadlines.*member = std::chrono::seconds(number);
            known = true;
        }
        if (!known)
            return name + QStringLiteral(": unknown key");
    }
    return {};
}

} // namespace quorvel
